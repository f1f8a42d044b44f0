// The texts of the error box: the application title derived from the
// program's file name, and the period added to a message.
#include "base/program_file_p.h"
#include "controls/error_reporting_p.h"
#include "vcl/application.h"

#include <gtest/gtest.h>

namespace {

struct TitleCase {
    const char *path;
    const char *title;
};

TEST(ApplicationTitle, FromTheProgramFileName)
{
    const TitleCase cases[] = {
        {"/opt/ROOMPLAN.EXE", "Roomplan"},
        {"/x/Room.Plan.exe", "Room"},
        {"/a.b/c.d/roomplan", "roomplan"},
        {"/a.b/c.d/ROOMPLAN", "Roomplan"},
        {"/home/me/RoomPlan", "Roomplan"},
        {"/home/me/rOOMPLAN", "roomplan"},
        {"/usr/local/bin/_TOOL.x86_64", "_tool"},
        {"/srv/v1.2/PLAN2.exe", "Plan2"},
        {"roomplan", "roomplan"},
        {"ROOMPLAN.EXE", "Roomplan"},
        // Only ASCII letters change case; the first byte is kept as it is.
        {"/x/\xC3\x89LAN.exe", "\xC3\x89lan"},
        {"/x/\xE9\x9B\xBB\xE8\x85\xA6PC", "\xE9\x9B\xBB\xE8\x85\xA6pc"},
        // Everything from the first dot on is dropped.
        {"/x/.hidden", ""},
    };
    for (const TitleCase &c : cases)
        EXPECT_EQ(ApplicationTitleFromPath(c.path), c.title) << c.path;
}

TEST(ApplicationTitle, ComesFromTheProgramsFile)
{
    const ProgramFileOverride programFile("/opt/Room.Plan/ROOMPLAN.EXE");
    TApplication app;
    EXPECT_EQ(app.Title(), "Roomplan");
    EXPECT_EQ(app.ExeName(), "/opt/Room.Plan/ROOMPLAN.EXE");
}

TEST(ApplicationTitle, StartsFromTheRunningProgramsOwnFile)
{
    TApplication app;
    // The test program itself is vcl_tests.
    EXPECT_EQ(app.Title(), "vcl_tests");
    EXPECT_EQ(app.ExeName().front(), '/');
}

struct BoxTextCase {
    const char *message;
    const char *shown;
};

TEST(ErrorBoxText, PeriodFollowsAnyLastByteAboveThePeriod)
{
    const BoxTextCase cases[] = {
        {"'abc' is not a valid integer value", "'abc' is not a valid integer value."},
        {"Cannot open file /opt/roomplan/AddPc.bmp", "Cannot open file /opt/roomplan/AddPc.bmp."},
        {"Error 5", "Error 5."},
        {"Reason:", "Reason:."},
        {"Why?", "Why?."},
        {"a/", "a/."},
        {"Z", "Z."},
        {"_", "_."},
        // Every byte of a multi-byte character is above the period.
        {"\xE9\x8C\xAF\xE8\xAA\xA4", "\xE9\x8C\xAF\xE8\xAA\xA4."},
        {"caf\xC3\xA9", "caf\xC3\xA9."},
    };
    for (const BoxTextCase &c : cases)
        EXPECT_EQ(ErrorBoxText(c.message), c.shown) << c.message;
}

TEST(ErrorBoxText, MessagesEndingAtOrBelowThePeriodStay)
{
    for (const char *message : {"Done.", "Stop!", "(see above)", "'x'", "a,", "a-", "trailing ", "Stream read error\n",
                                "\"quoted\"", "#", "50%", "A &", "*", "+"})
        EXPECT_EQ(ErrorBoxText(message), message) << message;
}

TEST(ErrorBoxText, EmptyStaysEmpty)
{
    EXPECT_EQ(ErrorBoxText(""), "");
}

} // namespace
