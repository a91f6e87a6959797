// Every help button of the settings dialog lands on a section of the manual.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "Drivers/ui/help_links.h"

namespace nj4 {
namespace {

TEST(HelpLinks, EveryTopicHasItsSectionInTheManual) {
    std::ifstream in(ManualPath());
    ASSERT_TRUE(in) << ManualPath();
    std::stringstream text;
    text << in.rdbuf();
    std::vector<std::string> anchors = {kSettingsChapter, "blackgen", "paths"};
    for (const char* topic : kSettingsTopics) anchors.push_back(TopicAnchor(topic));
    for (const auto& a : anchors) EXPECT_NE(text.str().find("id=\"" + a + "\""), std::string::npos) << a;
    EXPECT_EQ(TopicAnchor("Printer Que"), "settings-printer-que");
    EXPECT_EQ(ManualAddress("dither").rfind("file:///", 0), 0u);
}

}  // namespace
}  // namespace nj4
