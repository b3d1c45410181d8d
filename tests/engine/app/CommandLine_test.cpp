// The command line: the players' options and how they combine with the rest.
#include "engine/app/CommandLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Engine::AppOptions;

// Callers that don't care about the message may leave out the error pointer; the text then goes to
// a local string that is dropped on return.
std::optional<AppOptions> Parse(std::vector<std::string> args, std::string* error = nullptr) {
  std::string ignored;
  return AppOptions::Parse(args, error ? error : &ignored);
}

TEST(CommandLine, TheBotTakesItsSeedAndLastLevel) {
  auto o = Parse({"--headless", "--bot", "7", "--levels", "3", "--shots", "out"});
  ASSERT_TRUE(o);
  EXPECT_EQ(o->bot, 7u);
  EXPECT_EQ(o->levels, 3);
  EXPECT_EQ(o->shots, "out");
  EXPECT_FALSE(o->seed) << "the game's seed stays the caller's choice";

  // This seed is larger than 32 bits can hold and must still be accepted.
  o = Parse({"--headless", "--bot", "18446744073"});
  ASSERT_TRUE(o);
  EXPECT_EQ(o->levels, 10) << "ten levels unless told";

  o = Parse({"--headless", "--monkey", "100000", "--seed", "3"});
  ASSERT_TRUE(o);
  EXPECT_EQ(o->monkey, 100000);
  EXPECT_EQ(o->seed, 3u);
  EXPECT_FALSE(o->bot);
}

TEST(CommandLine, RefusesWhatDoesNotGoTogether) {
  // Each row is matched on a fragment of its message. Rows about a bad value for --bot or --monkey
  // also pass --headless, as otherwise the missing --headless would be a second reason to refuse
  // them.
  struct Case {
    std::vector<std::string> args;
    const char* words;  // part of the error
  } cases[] = {
      {{"--bot", "1"}, "headless"},
      {{"--monkey", "10"}, "headless"},
      {{"--headless", "--bot", "1", "--monkey", "5"}, "give one"},
      {{"--headless", "--bot", "1", "--frames", "60"}, "--frames"},
      {{"--headless", "--levels", "3"}, "--levels goes with --bot"},
      {{"--headless", "--shots", "dir"}, "--shots"},
      {{"--headless", "--bot"}, "needs a value"},
      {{"--headless", "--bot", "-1"}, "whole number"},
      {{"--headless", "--bot", "1", "--levels", "0"}, "from 1"},
      {{"--headless", "--monkey", "0"}, "from 1"},
      {{"--headless", "--monkey", "many"}, "whole number"},
      {{"--fps", "0"}, "from 1"},
  };
  for (const Case& c : cases) {
    std::string error;
    std::string joined;
    // The arguments are joined only to label a failure with the command line that caused it.
    for (const auto& a : c.args) joined += a + " ";
    EXPECT_FALSE(Parse(c.args, &error)) << joined;
    EXPECT_NE(error.find(c.words), std::string::npos) << joined << "-> " << error;
  }
}

TEST(CommandLine, HelpStandsAloneAndNamesThePlayers) {
  // The table above shows --bot without --headless being refused; with --help added the same
  // arguments must parse, so help is available even on a wrong command line.
  auto o = Parse({"--bot", "1", "--help"});
  ASSERT_TRUE(o);
  EXPECT_TRUE(o->help);
  std::string usage = AppOptions::Usage();
  EXPECT_NE(usage.find("--bot SEED [--levels N]"), std::string::npos);
  EXPECT_NE(usage.find("--monkey EVENTS"), std::string::npos);
}

}  // namespace
