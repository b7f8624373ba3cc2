// The service report's page in a real browser: a recorded visit leaves report.html in its
// session folder, and zedra-trace --report makes the page of a folder with its vehicle line.
// Chromium, headless, prints each to PDF, whose text (pdftotext) holds the header, the changed
// items and the diagnosis; its screenshot shows the plot drawn. What the user typed and what the
// transcript held are text on the page, never markup.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/headless_run.h"
#include "trace/report_html.h"

namespace {

using e2e::HeadlessRun;

int Shell(const std::string& command) {
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string Read(const std::string& file) {
  std::ifstream in(file);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Chromium, headless, as root too (its sandbox refuses root), with a profile in the run's
// folder; `what` is --print-to-pdf=... or --screenshot=....
int Browser(const HeadlessRun& run, const std::string& page, const std::string& what) {
  return Shell("chromium --headless --no-sandbox --disable-gpu --no-pdf-header-footer --user-data-dir='" +
               run.path("profile") + "' --window-size=1000,4000 '" + what + "' 'file://" + page + "' >'" +
               run.path("browser.txt") + "' 2>&1");
}

std::string PdfText(const HeadlessRun& run, const std::string& page) {
  const std::string pdf = page + ".pdf";
  EXPECT_EQ(Browser(run, page, "--print-to-pdf=" + pdf), 0) << Read(run.path("browser.txt"));
  EXPECT_EQ(Shell("pdftotext -layout '" + pdf + "' '" + pdf + ".txt'"), 0);
  return Read(pdf + ".txt");
}

// How many pixels of the screenshot are near the colour given: the plot's series are drawn in
// blue (20, 90, 200) and orange (230, 120, 20), which nothing else on the page uses.
long PixelsNear(const std::string& png, int r, int g, int b) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, png.c_str())) return -1;
  image.format = PNG_FORMAT_RGB;
  std::vector<png_byte> pixels(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) return -1;
  long n = 0;
  for (std::size_t i = 0; i + 2 < pixels.size(); i += 3)
    if (std::abs(pixels[i] - r) < 40 && std::abs(pixels[i + 1] - g) < 40 && std::abs(pixels[i + 2] - b) < 40) ++n;
  return n;
}

// The visit of the service report: 2 s of live values, the change-over speed from 2000 to
// 1000 rpm, the diagnosis record cleared.
std::string Visit() {
  std::string s;
  for (const char* line :
       {"idle",      "key 1",     "wait 2000", "key Esc", "idle", "key 2", "idle", "key Down Down Down Enter", "idle",
        "type 1000", "key Enter", "idle",      "key Esc", "idle", "key 3", "idle", "key Down Down Down Enter", "idle",
        "key Enter", "idle",      "key Esc",   "idle",    "key q"})
    s += std::string(line) + "\n";
  return s;
}

void ExpectIn(const std::string& text, const std::vector<std::string>& parts) {
  for (const std::string& p : parts) EXPECT_NE(text.find(p), std::string::npos) << p << "\nin\n" << text;
}

TEST(ReportPage, ARecordedVisitLeavesAPageTheBrowserPrintsWhole) {
  HeadlessRun run;
  const std::string sessions = run.path("sessions");
  ASSERT_EQ(run.run(CONFIGURATOR_EN,
                    {"--com1=sim", "--com2=none", "--drive=C=" + run.drive_c(), "--unit=diag:42=00,01",
                     "--record=" + sessions},
                    Visit()),
            0);
  std::string folder;
  for (const auto& entry : std::filesystem::directory_iterator(sessions)) folder = entry.path().string();
  ASSERT_FALSE(folder.empty());
  const std::string page = folder + "/report.html";
  const std::string html = Read(page);
  ASSERT_FALSE(html.empty());
  // Self-contained: no script, and nothing fetched from elsewhere (the SVG's own references
  // name its own parts, "url(#...)"; its namespaces are names, not fetched).
  for (const char* outside : {"<script", "<link", "src=", "href=", "@import", "url(h", "url(/", "url(f"})
    EXPECT_EQ(html.find(outside), std::string::npos) << outside;
  EXPECT_NE(html.find("@page { size: A4;"), std::string::npos);
  EXPECT_NE(html.find("<svg"), std::string::npos);

  const std::string text = PdfText(run, page);
  ExpectIn(text, {"Service report", "visit", "unit on COM1", "customer code " + std::to_string(ZEDRA_CLIENTE),
                  "hardware version 3", "what changed", "change-over speed: 2000 rpm -> 1000 rpm (0x3A -> 0x75)",
                  "too-long-rich watch: watch on, second byte 0x01", "diagnosis record cleared at", "log of writes",
                  "The visit over time"});
  // Dated, with the vehicle line left blank to be filled in by hand.
  EXPECT_EQ(text.find("not recorded"), std::string::npos) << text;
  EXPECT_NE(text.find("vehicle"), std::string::npos);

  ASSERT_EQ(Browser(run, page, "--screenshot=" + run.path("page.png")), 0) << Read(run.path("browser.txt"));
  EXPECT_GT(PixelsNear(run.path("page.png"), 20, 90, 200), 2000) << "the plot's first series";
  EXPECT_GT(PixelsNear(run.path("page.png"), 230, 120, 20), 1000) << "the plot's second series";
}

// A planted script in the vehicle line is text on the page.
TEST(ReportPage, WhatTheUserTypedShowsAsText) {
  HeadlessRun run;
  const std::string sessions = run.path("sessions");
  ASSERT_EQ(
      run.run(CONFIGURATOR_EN, {"--com1=sim", "--com2=none", "--drive=C=" + run.drive_c(), "--record=" + sessions},
              "idle\nkey 1\nwait 1000\nkey Esc\nidle\nkey q\n"),
      0);
  std::string folder;
  for (const auto& entry : std::filesystem::directory_iterator(sessions)) folder = entry.path().string();
  const std::string vehicle = "<script>document.title='x'</script> plate AB123CD & \"co\"";
  const std::string page = run.path("page.html");
  std::ofstream(run.path("vehicle.txt")) << vehicle;
  ASSERT_EQ(Shell("'" ZEDRA_TRACE "' '" + folder + "' --report='" + page + "' --vehicle=\"$(cat '" +
                  run.path("vehicle.txt") + "')\""),
            0);
  const std::string html = Read(page);
  EXPECT_EQ(html.find("<script"), std::string::npos);
  EXPECT_NE(html.find("&lt;script&gt;document.title=&#39;x&#39;&lt;/script&gt; plate AB123CD &amp; &quot;co&quot;"),
            std::string::npos);
  EXPECT_NE(PdfText(run, page).find(vehicle), std::string::npos);
}

TEST(ReportPage, EveryCharacterThatCouldBeMarkupIsEscaped) {
  EXPECT_EQ(trace::html_escaped("a<b>&\"'\x1b\x07z"), "a&lt;b&gt;&amp;&quot;&#39;&#xFFFD;&#xFFFD;z");
  EXPECT_EQ(trace::html_escaped("ignition: 6 cylinders (0x02)"), "ignition: 6 cylinders (0x02)");
}

}  // namespace
