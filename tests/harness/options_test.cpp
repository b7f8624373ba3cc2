#include <gtest/gtest.h>

#include <filesystem>

#include "app/options.h"

namespace {

using app::PortChoice;

std::optional<app::MachineOptions> parse(std::vector<std::string> args, std::string* error) {
  pc::Result<app::MachineOptions> options = app::parse_options(args);
  if (!options) {
    *error = options.error();
    return std::nullopt;
  }
  return *std::move(options);
}

TEST(Options, DefaultsAreTheHostPortsInAWindow) {
  std::string error;
  auto o = parse({}, &error);
  ASSERT_TRUE(o) << error;
  EXPECT_EQ(o->com[0].kind, PortChoice::Kind::host_default);
#ifdef _WIN32
  EXPECT_EQ(o->com[0].path, "COM1");
  EXPECT_EQ(o->com[1].path, "COM2");
#else
  EXPECT_EQ(o->com[0].path, "/dev/ttyS0");
  EXPECT_EQ(o->com[1].path, "/dev/ttyS1");
#endif
  EXPECT_FALSE(o->headless);
  EXPECT_FALSE(o->simulated_time());
}

TEST(Options, EveryOptionIsRead) {
  std::string error;
  std::string dir = std::filesystem::temp_directory_path().string();
  auto o = parse({"--com1=sim", "--com2=/dev/ttyUSB0", "--unit=hw=3", "--unit=cell:80=01", "--drive=c=" + dir,
                  "--headless", "--script=s.txt", "--transcript=t.txt", "--tones=tones.txt", "--unit-dump=d.txt",
                  "--datalog=live.csv", "--scale=2"},
                 &error);
  ASSERT_TRUE(o) << error;
  EXPECT_EQ(o->com[0].kind, PortChoice::Kind::sim);
  EXPECT_EQ(o->com[1].kind, PortChoice::Kind::host);
  EXPECT_EQ(o->com[1].path, "/dev/ttyUSB0");
  EXPECT_EQ(o->unit_settings, (std::vector<std::string>{"hw=3", "cell:80=01"}));
  ASSERT_EQ(o->drives.size(), 1u);
  EXPECT_EQ(o->drives[0].first, 'C');
  EXPECT_TRUE(o->simulated_time());
  EXPECT_EQ(o->script, "s.txt");
  EXPECT_EQ(o->transcript, "t.txt");
  EXPECT_EQ(o->tones, "tones.txt");
  EXPECT_EQ(o->unit_dump, "d.txt");
  EXPECT_EQ(o->datalog, "live.csv");
  EXPECT_EQ(o->scale, 2);
  EXPECT_FALSE(o->list_ports);
  EXPECT_FALSE(o->record);
}

TEST(Options, RecordTakesTheUsualFolderOrTheOneNamed) {
  std::string error;
  EXPECT_EQ(parse({"--record"}, &error)->record, "");
  EXPECT_EQ(parse({"--record=visits"}, &error)->record, "visits");
}

TEST(Options, AutoAsksForAUsbAdapterAndListPortsForTheList) {
  std::string error;
  auto o = parse({"--com1=auto", "--com2=auto", "--list-ports"}, &error);
  ASSERT_TRUE(o) << error;
  EXPECT_EQ(o->com[0].kind, PortChoice::Kind::usb_auto);
  EXPECT_EQ(o->com[1].kind, PortChoice::Kind::usb_auto);
  EXPECT_TRUE(o->list_ports);
}

TEST(Options, RealtimeHeadlessFollowsTheHostClock) {
  std::string error;
  // --realtime is accepted here because --headless is present; alone it is among the refused cases
  // below.
  auto o = parse({"--headless", "--realtime", "--com1=none"}, &error);
  ASSERT_TRUE(o) << error;
  EXPECT_FALSE(o->simulated_time());
  EXPECT_EQ(o->com[0].kind, PortChoice::Kind::none);
}

TEST(Options, BadOptionsAreRefusedWithAReason) {
  struct Case {
    std::vector<std::string> args;
    std::string says;
  } cases[] = {
      {{"--colour=red"}, "unknown option --colour=red"},
      {{"--com1="}, "--com1="},
      {{"--unit=hw"}, "K=V"},
      {{"--drive=C"}, "--drive=L=DIR"},
      {{"--drive=C=/no/such/dir/here"}, "not a directory"},
      {{"--scale=0"}, "whole number"},
      {{"--scale=x"}, "whole number"},
      {{"--script="}, "say a file"},
      {{"--datalog="}, "say a file"},
      {{"--record="}, "say a folder"},
      {{"--realtime"}, "--headless"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(parse(c.args, &error)) << c.args[0];
    EXPECT_NE(error.find(c.says), std::string::npos) << c.args[0] << ": " << error;
  }
}

TEST(Options, HelpNamesEveryOption) {
  std::string help = app::options_help("configurator-en");
  for (const char* name : {"--com1",
                           "--com2",
                           "--unit",
                           "--drive",
                           "--headless",
                           "--realtime",
                           "--script",
                           "--transcript",
                           "--tones",
                           "--unit-dump",
                           "--datalog",
                           "--record",
                           "replay=",
                           "--list-ports",
                           "auto",
                           "--scale",
                           "ZEDRA_SERIAL_BY_ID",
                           "124",
                           "125",
                           "3 where it would be 0",
                           "whole before the program starts"})
    EXPECT_NE(help.find(name), std::string::npos) << name;
}

}  // namespace
