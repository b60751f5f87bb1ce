// What the liana binary says and does with a bad argument, a replay file it cannot read, and a
// start scene that does not exist; and the headless run's report and progress lines.

#include <filesystem>
#include <string>

#include "app/app_run.h"

namespace app_test {
namespace {

// One refused command line. The name becomes part of the test's name, so it must be unique in the
// table and made of letters and digits; the message is a fragment looked for in the error output,
// not the whole text.
struct BadArgs {
  const char* name;
  std::vector<std::string> args;
  const char* message;
};

// GoogleTest finds this through the parameter's namespace and prints the case's name in place of
// the struct's raw bytes.
void PrintTo(const BadArgs& b, std::ostream* os) {
  *os << b.name;
}

class BadArgument : public ::testing::TestWithParam<BadArgs> {};

TEST_P(BadArgument, PrintsTheReasonAndTheUsageAndExits2) {
  TempDir dir;
  LianaRun r = runLiana(GetParam().args, dir);
  // These tests expect 2 for a command line or replay that is refused, and 1 for a run or
  // validation that was started and failed.
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find(GetParam().message), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("usage: liana"), std::string::npos) << r.err;
}

// Each row breaks one rule and keeps the rest plausible, so that the expected complaint is the one
// that comes up. EveryZero supplies the --screenshots folder that --every goes with, leaving only
// the zero at fault; RunOptionOnValidate passes a well-formed seed, which is refused because of
// the mode it is combined with.
INSTANTIATE_TEST_SUITE_P(
    CommandLine, BadArgument,
    ::testing::Values(
        BadArgs{"Unknown", {"--headless", "--bogus"}, "unknown argument \"--bogus\""},
        BadArgs{"FramesNotANumber",
                {"--headless", "--frames", "ten"},
                "--frames needs a whole number, not \"ten\""},
        BadArgs{"MissingValue", {"--headless", "--replay"}, "--replay needs a value"},
        BadArgs{"BadScreen", {"--headless", "--screen", "1280"}, "--screen needs WIDTHxHEIGHT"},
        BadArgs{"ScreenshotsWithoutEvery",
                {"--headless", "--screenshots", "shots"},
                "--screenshots DIR needs --every K"},
        BadArgs{"EveryZero",
                {"--headless", "--screenshots", "s", "--every", "0"},
                "--every needs a whole number above 0"},
        BadArgs{"TwoModes", {"--validate", "--dump", "Scene_1"}, "cannot be combined"},
        BadArgs{"RunOptionOnValidate",
                {"--validate", "scenes", "--seed", "3"},
                "--seed belongs to a run of the game"}),
    [](const auto& info) { return std::string(info.param.name); });

// One replay that must be refused: the text is the file's entire content, and the message is a
// fragment expected in the error output.
struct BrokenReplay {
  const char* name;
  const char* text;
  const char* message;
};

void PrintTo(const BrokenReplay& b, std::ostream* os) {
  *os << b.name;
}

// A fixture of its own, because a parameterised fixture is bound to one parameter type.
class UnreadableReplay : public ::testing::TestWithParam<BrokenReplay> {};

TEST_P(UnreadableReplay, NamesTheFileAndWhatIsWrongAndExits2) {
  TempDir dir;
  const std::string file = dir / "broken.json";
  writeFile(file, GetParam().text);
  LianaRun r = runLiana({"--headless", "--replay", file}, dir);
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("the replay cannot be read: " + file + ": "), std::string::npos) << r.err;
  EXPECT_NE(r.err.find(GetParam().message), std::string::npos) << r.err;
  // Only standard output is searched: the error text itself may speak of frames, as it does for
  // FramesOutOfOrder and TooShort.
  EXPECT_EQ(r.out.find("frames"), std::string::npos) << "the game ran: " << r.out;
}

// The opening of a valid replay, left unclosed after a comma: each use supplies the remaining
// members and the closing brace. It is a macro because neighbouring string literals are joined at
// compile time, which a named constant would not allow.
#define REPLAY_HEAD \
  "{\"format\": \"liana-replay\", \"version\": 1, \"scene\": \"Scene_1\", \"seed\": 1, "

INSTANTIATE_TEST_SUITE_P(
    Replays, UnreadableReplay,
    ::testing::Values(
        BrokenReplay{"NotJson", "{\"format\": \"liana-replay\",\n  \"events\": [", "line 2"},
        BrokenReplay{"NotAReplay", "{\"format\": \"save-game\", \"version\": 1}",
                     "/format: expected \"liana-replay\""},
        BrokenReplay{"LaterVersion", "{\"format\": \"liana-replay\", \"version\": 7}",
                     "/version: this game reads version 1, found 7"},
        BrokenReplay{"NoEvents", REPLAY_HEAD "\"frames\": 10}", "missing \"events\""},
        BrokenReplay{"BadPhase",
                     REPLAY_HEAD "\"events\": [{\"frame\": 3, \"touches\": [{\"finger\": 0, "
                                 "\"phase\": \"sideways\", \"position\": [1, 2]}]}]}",
                     "/events/0/touches/0/phase: expected began, moved, ended or canceled"},
        BrokenReplay{"NoPosition",
                     REPLAY_HEAD "\"events\": [{\"frame\": 3, \"touches\": [{\"finger\": 0, "
                                 "\"phase\": \"began\"}]}]}",
                     "/events/0/touches/0: missing \"position\""},
        BrokenReplay{"FramesOutOfOrder",
                     REPLAY_HEAD "\"events\": [{\"frame\": 5}, {\"frame\": 4}]}",
                     "/events/1/frame: frames must be listed in increasing order"},
        BrokenReplay{"UnknownKey",
                     REPLAY_HEAD "\"events\": [{\"frame\": 5, \"keys\": [{\"key\": \"Hyper\", "
                                 "\"phase\": \"down\"}]}]}",
                     "/events/0/keys/0/key: no key is named \"Hyper\""},
        BrokenReplay{"TooShort", REPLAY_HEAD "\"frames\": 3, \"events\": [{\"frame\": 5}]}",
                     "/frames: the replay has events up to frame 5 but lasts only 3 frames"},
        BrokenReplay{"SceneWithPath",
                     "{\"format\": \"liana-replay\", \"version\": 1, "
                     "\"scene\": \"../etc/x\", \"seed\": 1, \"events\": []}",
                     "/scene: expected a scene name"}),
    [](const auto& info) { return std::string(info.param.name); });

// A file that is not there gets the same status as one with broken content, and the message must
// still name it.
TEST(CommandLine, AMissingReplayFileIsUnreadable) {
  TempDir dir;
  LianaRun r = runLiana({"--headless", "--replay", dir / "nothing.json"}, dir);
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find(dir / "nothing.json"), std::string::npos) << r.err;
}

TEST(CommandLine, AStartSceneThatDoesNotExistFailsTheRun) {
  TempDir dir;
  LianaRun r = runLiana({"--headless", "--scene", "Scene_99", "--frames", "5"}, dir);
  // The arguments are well formed and the failure comes from starting the scene, hence 1 and not
  // 2.
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("cannot start in scene 'Scene_99'"), std::string::npos) << r.err;
}

TEST(CommandLine, ScenesFromAnotherFolderComeFirst) {
  TempDir dir;
  std::filesystem::create_directories(dir / "scenes");
  // A scene of the game's own name, overridden, and the game's templates still found.
  writeFile(dir / "scenes/Scene_Start.json",
            R"({"objects": [{"name": "Designer", "components": {}},
                            {"id": "camera", "template": "MainCamera"}]})");
  // No --scene is given, so the run begins in the default start scene, the very name the folder
  // overrides.
  LianaRun r = runLiana(
      {"--headless", "--scenes", dir / "scenes", "--frames", "10", "--report", dir / "report.json"},
      dir);
  ASSERT_EQ(r.status, 0) << r.err.substr(0, 2000);
  auto report = readReport(dir / "report.json");
  // Still there after 10 frames: the replacement has nothing that leads on to another scene.
  EXPECT_EQ(report["endScene"], "Scene_Start");
  // The game's own start-up scene would have stored that the game was started.
  EXPECT_TRUE(report["prefs"].empty()) << report["prefs"].dump();
}

TEST(CommandLine, AHeadlessRunReportsItsLoadsSettingsAndLogAndAProgressLineASecond) {
  TempDir dir;
  // The first run: the start-up scene goes on to the intro and stores that the game was played.
  LianaRun r = runLiana({"--headless", "--frames", "300", "--prefs", dir / "prefs.json", "--report",
                         dir / "report.json"},
                        dir);
  ASSERT_EQ(r.status, 0) << r.err.substr(0, 2000);
  auto report = readReport(dir / "report.json");
  // At 60 frames to the second, 300 frames make 5 s of game time.
  EXPECT_EQ(report["frames"], 300);
  // Stops the test here if there are too few loads, before the entries below are indexed. Later
  // loads are allowed.
  ASSERT_GE(report["loads"].size(), 2u);
  EXPECT_EQ(report["loads"][0]["scene"], "Scene_Start");
  EXPECT_EQ(report["loads"][1]["scene"], "Scene_0");
  EXPECT_EQ(report["endScene"], "Scene_0");
  EXPECT_EQ(report["prefs"]["Prefs_firstGame"], 1);
  EXPECT_FALSE(report["log"].empty());
  // Five seconds of game time, five progress lines.
  std::size_t lines = 0;
  // Counts matches of the text between the seconds and the frame number in a progress line; the
  // ++at moves past the start of each match so that the search does not find it again.
  for (std::size_t at = 0; (at = r.err.find(" s (frame ", at)) != std::string::npos; ++at) ++lines;
  EXPECT_EQ(lines, 5u) << r.err;
  // The last line falls on the final frame, so a run of exactly 5 s must still print its fifth
  // second.
  EXPECT_NE(r.err.find("liana: 5 s (frame 300), Scene_0"), std::string::npos) << r.err;
  // The settings reached the file: a second run starts from them and goes to the main menu.
  EXPECT_NE(readFile(dir / "prefs.json").find("Prefs_firstGame"), std::string::npos);
  // Same settings file and same length, so the stored settings are what should lead this run
  // elsewhere. The report gets a new name, so the first run's report cannot be mistaken for this
  // one's.
  LianaRun again = runLiana({"--headless", "--frames", "300", "--prefs", dir / "prefs.json",
                             "--report", dir / "again.json"},
                            dir);
  ASSERT_EQ(again.status, 0);
  EXPECT_EQ(readReport(dir / "again.json")["endScene"], "Scene_Main");
}

}  // namespace
}  // namespace app_test

namespace app_test {
namespace {

// --validate reads the art a scene draws: an SVG that is no picture and a clip whose curve names
// an object the animated object does not have are errors naming the file and the place.
TEST(CommandLine, ValidateNamesUnreadableArtAndCurvesWithoutTheirObject) {
  TempDir dir;
  // Scenes and assets sit side by side under one folder. Only the scenes folder is passed to
  // --validate, so the sprites must be found from its location.
  std::filesystem::create_directories(dir / "game/scenes/animators");
  std::filesystem::create_directories(dir / "game/assets/sprites");
  // Two curves, one good and one bad: "Arm" is a child of the Hero object below, while "Tail"
  // exists nowhere. The bad one is second, so its place is curves/1.
  writeFile(dir / "game/scenes/animators/Waver.json",
            R"({"states": [{"name": "Wave", "curves": [
              {"path": "Arm", "property": "rotation", "keys": [[0, 0], [1, 20]]},
              {"path": "Tail", "property": "rotation", "keys": [[0, 0]]}]}]})");
  // Hero ties both faults together, using the Waver controller and the broken sprite; Rock draws
  // the good sprite as a control.
  writeFile(dir / "game/scenes/Scene_Art.json", R"({"objects": [
    {"name": "Hero", "components": {"Animator": {"controller": "Waver"},
                                     "SpriteRenderer": {"sprite": "broken"}},
     "children": [{"name": "Arm"}]},
    {"name": "Rock", "components": {"SpriteRenderer": {"sprite": "fine"}}}]})");
  // Cut off inside an attribute value, so it is not even well-formed XML.
  writeFile(dir / "game/assets/sprites/broken.svg", "<svg width='10' height='1");
  writeFile(dir / "game/assets/sprites/fine.svg",
            "<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10'><rect width='10' "
            "height='10'/></svg>");
  LianaRun r = runLiana({"--validate", dir / "game/scenes"}, dir);
  EXPECT_EQ(r.status, 1);
  // Validation findings are expected on standard output, unlike the refusals above, which go to
  // the error output.
  EXPECT_NE(r.out.find("Waver.json: /states/0/curves/1/path: no object \"Tail\" under \"Hero\""),
            std::string::npos)
      << r.out;
  // The sound curve must go unmentioned, which shows that the check follows each path and does not
  // reject the whole clip.
  EXPECT_EQ(r.out.find("curves/0"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("broken.svg: the sprite \"broken\" cannot be drawn"), std::string::npos)
      << r.out;
  EXPECT_EQ(r.out.find("fine.svg"), std::string::npos) << r.out;
  // The total matches the two planted faults, the missing object and the broken sprite.
  EXPECT_NE(r.out.find("2 errors"), std::string::npos) << r.out;
}

}  // namespace
}  // namespace app_test
