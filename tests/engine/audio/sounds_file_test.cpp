// The named sounds come from the content root's sound file: an entry of its
// own layers or a recipe, each read on its own so one damaged entry costs
// only itself.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/Synth.h"
#include "engine/log/Log.h"
#include "engine/resources/Content.h"

namespace {

namespace fs = std::filesystem;
using namespace eng;

// Each test writes its own sound file under a temporary directory named after the process id,
// points the content root at it, then queries SynthPresets and checks both the answers and the
// captured warnings. The last test instead resets the root and reads the game's own sounds.
class SoundsFile : public ::testing::Test {
 protected:
  fs::path root = fs::temp_directory_path() / ("sounds_file_" + std::to_string(::getpid()));
  void Use(const std::string& text, const std::string& sub) {
    const fs::path dir = root / sub;
    fs::create_directories(dir / "audio");
    // The stream is a temporary, so the text is flushed and closed before SetRoot runs.
    std::ofstream(dir / SynthPresets::kFile) << text;
    Content::SetRoot(dir.string());
  }
  void TearDown() override {
    // The root is reset first so that it never names a deleted directory.
    Content::SetRoot("");
    fs::remove_all(root);
  }
};

TEST_F(SoundsFile, DamagedEntriesAreLeftOutAndTheRestSound) {
  // Capturing starts before Use, so warnings are caught whenever the file gets read.
  LogCapture log;
  Use(R"({"sounds": [
    {"name": "Beep", "folder": "Music", "seed": 3, "peak": 0.5,
     "layers": [{"wave": "Square", "frequency": 880, "attack": 0.001, "hold": 0.05, "decay": 0.1, "duty": 0.25}]},
    {"name": "Bang", "recipe": "shot", "crackCut": 7000, "bodyCut": 3000, "bodyDecay": 0.12, "thumpHz": 180,
     "thumpDecay": 0.08, "tail": 0, "seed": 4, "changeLayers": [{"index": 2, "frequency": 90}, {"index": 9, "volume": 1}],
     "extraLayers": [{"wave": "Noise", "decay": 0.2}]},
    {"name": "Odd", "recipe": "theremin"},
    {"recipe": "boom", "length": 1},
    {"name": "Beep", "layers": []},
    {"name": "Tune", "recipe": "music", "scale": [0, 2, 3], "chords": [0]}
  ]})",
      "a");
  // Names come back sorted rather than in file order, and an entry whose recipe fails still keeps
  // its name.
  EXPECT_EQ(SynthPresets::Names(), (std::vector<std::string>{"Bang", "Beep", "Odd", "Tune"}));
  // Entries are counted from zero, so the fourth one is entry 3.
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "entry 3 has no name"));
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "\"Beep\" is given twice"));

  const SynthParams beep = SynthPresets::Get("Beep");
  // The second Beep has no layers, so a count of one shows that the first entry wins.
  ASSERT_EQ(beep.layers.size(), 1u);
  EXPECT_EQ(beep.layers[0].wave, SynthWave::Square);
  EXPECT_FLOAT_EQ(beep.layers[0].duty, 0.25f);
  EXPECT_FLOAT_EQ(beep.layers[0].decayCurve, SynthLayer{}.decayCurve) << "unset fields keep their defaults";
  EXPECT_FLOAT_EQ(beep.peak, 0.5f);
  EXPECT_EQ(beep.seed, 3u);
  EXPECT_EQ(SynthPresets::Folder("Beep"), "Music/");
  EXPECT_EQ(SynthPresets::Folder("Bang"), "Sounds/");

  const SynthParams bang = SynthPresets::Get("Bang");
  ASSERT_EQ(bang.layers.size(), 4u) << "crack, body, thump and the added layer";
  // Index 2 is the thump, whose 180 from thumpHz is replaced by 90.
  EXPECT_FLOAT_EQ(bang.layers[2].frequency, 90.f);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "Bang.changeLayers[1]: no layer 9"));
  EXPECT_EQ(bang.layers[3].wave, SynthWave::Noise);

  EXPECT_TRUE(SynthPresets::Get("Odd").layers.empty());
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "unknown recipe \"theremin\""));
  EXPECT_TRUE(SynthPresets::Get("Tune").layers.empty());
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "music needs seven scale steps"));
  EXPECT_NE(AudioClip::Synth("Bang", bang), nullptr);
}

TEST_F(SoundsFile, AMissingOrBrokenFileLeavesNoSoundsAndSaysSo) {
  for (const char* text : {"", "{\"sounds\": 3}", "[not json"}) {
    SCOPED_TRACE(text);
    LogCapture log;
    // The text's length, 0, 13 or 9, gives each case its own directory.
    Use(text, std::string("b") + std::to_string(std::string(text).size()));
    EXPECT_TRUE(SynthPresets::Names().empty());
    EXPECT_FALSE(SynthPresets::Has("Shot_Rifle"));
    // Two queries, one warning: the failure is not reported again on each call.
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
  }
}

TEST_F(SoundsFile, TheGameFileNamesEveryClipTheGameLoads) {
  Content::SetRoot("");
  // A failed recipe gives empty layers, so this checks that each name's layers were built, too.
  for (const char* name : {"Shot_Rifle", "Map1", "Music_MainInterface", "Sound_Button", "Zombie_Groan1", "Explosion"})
    EXPECT_FALSE(SynthPresets::Get(name).layers.empty()) << name;
}

}  // namespace
