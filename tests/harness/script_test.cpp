#include <gtest/gtest.h>

#include "app/script.h"
#include "app/script_runner.h"
#include "pc/dos/dos.h"

namespace {

using Kind = app::ScriptCommand::Kind;

std::vector<app::ScriptCommand> parsed(const std::string& text) {
  const pc::Result<std::vector<app::ScriptCommand>> s = app::parse_script(text);
  EXPECT_TRUE(s) << s.error();
  return s ? *s : std::vector<app::ScriptCommand>{};
}

TEST(ScriptParse, KeyNamesBecomeDosCodes) {
  struct Case {
    const char* name;
    std::vector<std::uint8_t> codes;
  } cases[] = {
      {"a", {'a'}},      {"Q", {'Q'}},      {"5", {'5'}},      {"Enter", {13}},   {"Esc", {27}},     {"Backspace", {8}},
      {"Tab", {9}},      {"Space", {32}},   {"Up", {0, 72}},   {"Down", {0, 80}}, {"Left", {0, 75}}, {"Right", {0, 77}},
      {"PgUp", {0, 73}}, {"PgDn", {0, 81}}, {"Home", {0, 71}}, {"End", {0, 79}},  {"Ins", {0, 82}},  {"Del", {0, 83}},
      {"F1", {0, 59}},   {"F10", {0, 68}},  {"F11", {}},       {"Enterr", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(app::key_codes(c.name), c.codes) << c.name;
}

TEST(ScriptParse, CommandsAndComments) {
  auto s = parsed(
      "# a comment\n"
      "key 1 Esc   # then a comment\n"
      "type ab #c\n"
      "\n"
      "idle\n"
      "idle 500\n"
      "wait 250\n"
      "shot out/menu.png\n"
      "unit silent=1\n");
  // Nine lines give seven commands, because the comment line and the blank line yield none.
  ASSERT_EQ(s.size(), 7u);
  EXPECT_EQ(s[0].kind, Kind::keys);
  EXPECT_EQ(s[0].codes, (std::vector<std::uint8_t>{'1', 27}));
  EXPECT_EQ(s[0].line, 2);
  // After type the rest of the line is literal, so # is typed here, while after key it starts a
  // comment.
  EXPECT_EQ(s[1].codes, (std::vector<std::uint8_t>{'a', 'b', ' ', '#', 'c'}));
  EXPECT_EQ(s[2].kind, Kind::idle);
  // An idle without a number gets a limit of 60000 ms.
  EXPECT_EQ(s[2].time, pc::Millis(60000));
  EXPECT_EQ(s[3].time, pc::Millis(500));
  EXPECT_EQ(s[4].kind, Kind::wait);
  EXPECT_EQ(s[4].time, pc::Millis(250));
  EXPECT_EQ(s[5].kind, Kind::shot);
  EXPECT_EQ(s[5].text, "out/menu.png");
  EXPECT_EQ(s[6].kind, Kind::unit);
  EXPECT_EQ(s[6].text, "silent=1");
}

TEST(ScriptParse, MalformedLinesNameTheLine) {
  struct Case {
    const char* text;
    const char* error;
  } cases[] = {
      {"key\n", "line 1: key needs"},          {"key 1\nkey Bogus\n", "line 2: unknown key Bogus"},
      {"wait\n", "line 1: wait needs"},        {"wait soon\n", "line 1: wait needs"},
      {"idle -5\n", "line 1: idle needs"},     {"shot\n", "line 1: shot needs"},
      {"unit silent\n", "line 1: unit needs"}, {"press 1\n", "line 1: unknown command press"},
  };
  for (const Case& c : cases) {
    const pc::Result<std::vector<app::ScriptCommand>> s = app::parse_script(c.text);
    EXPECT_FALSE(s) << c.text;
    EXPECT_NE(s.error().find(c.error), std::string::npos) << c.text << " gave " << s.error();
  }
}

// What a malformed line holds is shown with its bytes escaped: a control character or a byte
// that is no printable ASCII never reaches the terminal raw.
TEST(ScriptParse, MalformedLinesShowTheirBytesEscaped) {
  struct Case {
    std::string text;
    const char* error;
  } cases[] = {
      {"key \x1b[2J\n", "line 1: unknown key \\x1B[2J"},
      {"\a"
       "beep 1\n",
       "line 1: unknown command \\x07beep"},
      {"key caf\xc3\xa9\n", "line 1: unknown key caf\\xC3\\xA9"},
      {"key back\\slash\x7f\n", "line 1: unknown key back\\\\slash\\x7F"},
  };
  for (const Case& c : cases) {
    const pc::Result<std::vector<app::ScriptCommand>> s = app::parse_script(c.text);
    EXPECT_FALSE(s) << c.error;
    EXPECT_EQ(s.error(), c.error);
  }
}

// A program that reads keys and notes the machine time at which each arrives.
struct Reader {
  std::vector<std::pair<int, pc::Micros>> got;
  int operator()() {
    for (;;) {
      int c = dos::getch();
      got.emplace_back(c, pc::Machine::current().now());
      // Returning 9 shows that the program ended by itself, not through a stop by the runner.
      if (c == 'x') return 9;
    }
  }
};

TEST(ScriptRun, KeysArriveAtTheMachineTimeReached) {
  pc::Machine m(pc::TimeBase::simulated);
  std::vector<std::string> shots;
  app::ScriptRunner::Hooks hooks;
  hooks.shot = [&](const std::string& f) {
    shots.push_back(f + "@" + std::to_string(pc::Machine::current().now().count() / 1000));
    return pc::Status();
  };
  app::ScriptRunner run(m, parsed("key a\nidle\nwait 1500\nshot s.png\nkey Up\nidle\nkey x\n"), hooks);
  run.start();
  Reader r;
  int status = m.run([&] { return r(); });
  EXPECT_EQ(status, 9);
  ASSERT_EQ(r.got.size(), 4u);
  EXPECT_EQ(r.got[0].first, 'a');
  EXPECT_EQ(r.got[1].first, 0);
  EXPECT_EQ(r.got[2].first, 72);
  EXPECT_EQ(r.got[3].first, 'x');
  EXPECT_GE(r.got[1].second, pc::Millis(1500));
  EXPECT_LT(r.got[1].second, pc::Millis(1501));
  EXPECT_EQ(shots, (std::vector<std::string>{"s.png@1500"}));
}

// idle runs until the program waits for a key: an idle that comes while the program already
// waits, with no key given since, is satisfied at once, or as soon as a wait before it ends.
TEST(ScriptRun, IdleWhileTheProgramAlreadyWaitsIsSatisfiedAtOnce) {
  struct Case {
    const char* script;
    pc::Micros x_at;  // when the program gets the x
  } cases[] = {
      {"idle\nidle\nkey x\n", pc::Micros(0)},
      {"idle\nidle\nidle 10\nkey x\n", pc::Micros(0)},
      {"idle\nwait 1000\nidle\nkey x\n", pc::Millis(1000)},
  };
  for (const Case& c : cases) {
    pc::Machine m(pc::TimeBase::simulated);
    app::ScriptRunner run(m, parsed(c.script), {});
    run.start();
    Reader r;
    EXPECT_EQ(m.run([&] { return r(); }), 9) << c.script << m.last_stop().message;
    ASSERT_EQ(r.got.size(), 1u) << c.script;
    EXPECT_GE(r.got[0].second, c.x_at) << c.script;
    EXPECT_LT(r.got[0].second, c.x_at + pc::Millis(1)) << c.script;
  }
}

TEST(ScriptRun, RunningOutWhileTheProgramWaitsGives124) {
  pc::Machine m(pc::TimeBase::simulated);
  app::ScriptRunner run(m, parsed("key a\n"), {});
  run.start();
  Reader r;
  EXPECT_EQ(m.run([&] { return r(); }), pc::kStatusScriptDone);
  EXPECT_EQ(r.got.size(), 1u);
}

// A program that polls the keyboard and never waits for a key still ends once the script has
// run out, a fixed time later.
TEST(ScriptRun, RunningOutWhileTheProgramPollsGives124Later) {
  pc::Machine m(pc::TimeBase::simulated);
  app::ScriptRunner run(m, parsed("wait 1000\nkey a\n"), {});
  run.start();
  int seen = 0;
  int status = m.run([&] {
    for (;;) {
      if (dos::kbhit()) seen = dos::getch();
      dos::delay(10);
    }
    return 0;
  });
  EXPECT_EQ(status, pc::kStatusScriptDone);
  EXPECT_EQ(seen, 'a');
  EXPECT_GE(m.now(), pc::Millis(1000) + app::ScriptRunner::kRunOutLimit);
  EXPECT_LT(m.now(), pc::Millis(1010) + app::ScriptRunner::kRunOutLimit);
}

TEST(ScriptRun, IdleThatRunsOutGives125) {
  pc::Machine m(pc::TimeBase::simulated);
  app::ScriptRunner run(m, parsed("idle 200\nkey x\n"), {});
  run.start();
  int status = m.run([] {
    dos::delay(5000);  // busy for longer than the idle allows
    return 0;
  });
  EXPECT_EQ(status, pc::kStatusScriptError);
  EXPECT_NE(m.last_stop().message.find("script line 1"), std::string::npos);
  EXPECT_GE(m.now(), pc::Millis(200));
  EXPECT_LT(m.now(), pc::Millis(201));
}

TEST(ScriptRun, AFailingHookStopsWithTheLine) {
  pc::Machine m(pc::TimeBase::simulated);
  app::ScriptRunner::Hooks hooks;
  hooks.unit = [](const std::string& s) { return pc::Status(pc::Failure{"unknown unit setting " + s}); };
  app::ScriptRunner run(m, parsed("idle\nunit bogus=1\n"), hooks);
  run.start();
  Reader r;
  EXPECT_EQ(m.run([&] { return r(); }), pc::kStatusScriptError);
  EXPECT_NE(m.last_stop().message.find("line 2: unknown unit setting bogus=1"), std::string::npos);
}

}  // namespace
