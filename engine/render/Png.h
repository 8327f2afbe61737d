#pragma once
// PNG files to and from TextureData (8-bit RGBA, rows top to bottom).
#include <string>

#include "engine/render/DrawList2D.h"

namespace eng {

bool SavePng(const std::string& path, const TextureData& image, std::string* error = nullptr);
// Any PNG colour type is converted to RGBA.
bool LoadPng(const std::string& path, TextureData& image, std::string* error = nullptr);

}  // namespace eng
