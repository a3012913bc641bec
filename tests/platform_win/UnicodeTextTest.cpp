// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
// Letter case: the user's words by Unicode's rules, names and keywords by ASCII
// alone (UTF-8 bytes pass through whatever the locale).
#include "platform/win/UnicodeText.h"

#include <gtest/gtest.h>

namespace {

TEST(UnicodeText, LowerCaseByUnicodeOrByAsciiAlone)
{
    struct Case {
        const char* text;
        const char* ascii;
        const char* unicode;
    };
    const Case cases[] = {
        {"Track01.CDA", "track01.cda", "track01.cda"},
        {"ÉCOLE", "École", "école"},
        {"ÄÖ Straße", "ÄÖ straße", "äö straße"},
        {"[DB] a-Z@[`{", "[db] a-z@[`{", "[db] a-z@[`{"},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(win::AsciiLower(c.text), c.ascii);
        EXPECT_EQ(win::ToLower(c.text), c.unicode);
    }
    EXPECT_EQ(win::AsciiLower('Q'), 'q');
    EXPECT_EQ(win::AsciiLower('\xC3'), '\xC3');
}

} // namespace
