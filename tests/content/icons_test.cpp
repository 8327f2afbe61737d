// One coin, one ticket and one counter style in every window: a coin or
// ticket picture is the shared sprite (not a disc or a slab drawn from
// pieces), and no counter reads "X4560" where the others read "x4560".
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "engine/resources/Content.h"
#include "engine/resources/Json.h"
#include "engine/resources/Resources.h"

namespace {

namespace fs = std::filesystem;

struct Found {
  std::string file, path, sprite;
};

std::string SpriteOf(const eng::Json& obj) {
  const eng::Json& comps = obj["components"];
  for (size_t i = 0; i < comps.size(); ++i)
    if (comps[i].GetString("type") == "Image") return comps[i].GetString("sprite", "(none)");
  return "";
}

// Objects that show a coin or a ticket: named Coin / Image_Coin / Image_Ticket,
// or the Icon of a coin or ticket line (Gold, Ticket, Row_Tickets).
void Walk(const eng::Json& obj, const std::string& parent, const std::string& path, const std::string& file,
          std::vector<Found>& coins, std::vector<Found>& tickets) {
  const std::string name = obj.GetString("name");
  const std::string here = path + "/" + name;
  const std::string sprite = SpriteOf(obj);
  // A "Coin" drawn as a rounded frame is the counter bar round the picture.
  const bool frame = name == "Coin" && sprite.rfind("rounded", 0) == 0;
  if (!sprite.empty() && !frame) {
    if (name == "Coin" || name == "Image_Coin" || (name == "Icon" && parent == "Gold"))
      coins.push_back({file, here, sprite});
    if (name == "Image_Ticket" || (name == "Icon" && (parent == "Ticket" || parent == "Row_Tickets")))
      tickets.push_back({file, here, sprite});
  }
  const eng::Json& children = obj["children"];
  for (size_t i = 0; i < children.size(); ++i) Walk(children[i], name, here, file, coins, tickets);
}

std::vector<fs::path> ContentFiles() {
  std::vector<fs::path> out;
  for (const char* dir : {"templates", "scenes"})
    for (const auto& e : fs::recursive_directory_iterator(eng::Content::ResolveFile(dir)))
      if (e.is_regular_file() && e.path().extension() == ".json") out.push_back(e.path());
  return out;
}

std::string Read(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

}  // namespace

TEST(ShippedIcons, EveryCoinAndTicketIsTheSharedPicture) {
  eng::Content::SetRoot("");
  std::vector<Found> coins, tickets;
  for (const fs::path& p : ContentFiles()) {
    std::optional<eng::Json> doc = eng::Json::Parse(Read(p), nullptr, eng::Resources::ContentJsonOptions());
    ASSERT_TRUE(doc) << p;
    const std::string file = p.filename().string();
    if ((*doc)["objects"].isArray()) {
      for (size_t i = 0; i < (*doc)["objects"].size(); ++i) Walk((*doc)["objects"][i], "", "", file, coins, tickets);
    } else {
      Walk(*doc, "", "", file, coins, tickets);
    }
  }
  // The results, the level selection, the hub, the notices and the shops all show them.
  EXPECT_GE(coins.size(), 12u);
  EXPECT_GE(tickets.size(), 5u);
  for (const Found& c : coins)
    EXPECT_EQ(c.sprite.rfind("UIInterface/Common/Coin", 0), 0u) << c.file << " " << c.path << ": " << c.sprite;
  for (const Found& t : tickets)
    EXPECT_EQ(t.sprite.rfind("UIInterface/Common/Ticket", 0), 0u) << t.file << " " << t.path << ": " << t.sprite;
}

TEST(ShippedIcons, CountersReadWithALowerCaseX) {
  eng::Content::SetRoot("");
  const std::regex upper(R"re("text"\s*:\s*"X[0-9]+")re");
  for (const fs::path& p : ContentFiles()) {
    const std::string text = Read(p);
    std::smatch m;
    EXPECT_FALSE(std::regex_search(text, m, upper)) << p.filename() << ": " << m.str();
  }
}
