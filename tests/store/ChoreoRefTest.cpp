// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
// The one encoded form of a choreography reference: built, split, and the
// texts that are no reference.
#include "store/ChoreoRef.h"

#include <gtest/gtest.h>

namespace {

// Checks that CChoreoRef splits, completes and builds the tagged text for table, name, type and
// call. The parse cases each get a fresh object, so no case sees parts left by another, while the
// reparse tests run Parse twice on one object because the result then depends on what it held
// before. Splitting and building both lower-case the table, name and type and leave the call as
// given. The level query is compared with the completed form of a bare table text, so both ways of
// making a query must yield the same string.
struct ParseCase {
    const char* text;
    const char* table;
    const char* name;
    const char* type;
    const char* call;
    const char* encoded; // what GetEncoded answers afterwards
    // True in the rows that begin with [choreotable] in lower case. It is independent of the
    // split: the row opening with thirteen digits yields plus and fig and is still no reference.
    bool reference;
};

TEST(ChoreoRef, ParseSplitsAndCompletesTheText)
{
    // The tag [choreotable] is 13 characters long, so the table begins at offset 13, whatever
    // stands before it. The text [choreotable without its bracket has 12 characters, fewer than
    // are skipped, and must come out with empty parts.
    const ParseCase cases[] = {
        {"[choreotable]basic[choreoname]start[choreotype][choreocall]", "basic", "start", "", "",
         "[choreotable]basic[choreoname]start[choreotype][choreocall]", true},
        // Capitals are read lower-case; the text itself and the call stay as given.
        {"[choreotable]PLUS[choreoname]Figure[choreotype]Easy[choreocall]Swing Thru", "plus", "figure", "easy",
         "Swing Thru", "[choreotable]PLUS[choreoname]Figure[choreotype]Easy[choreocall]Swing Thru", true},
        // Table only: nothing is split yet, the missing tags are added.
        {"[choreotable]plus", "", "", "", "", "[choreotable]plus[choreoname][choreotype][choreocall]", true},
        {"[choreotable]plus[choreoname]fig", "plus", "fig", "", "",
         "[choreotable]plus[choreoname]fig[choreotype][choreocall]", true},
        // Ending after the type: the text is not extended.
        {"[choreotable]plus[choreoname]fig[choreotype]easy", "plus", "fig", "easy", "",
         "[choreotable]plus[choreoname]fig[choreotype]easy", true},
        // The first 13 characters are skipped unseen.
        {"1234567890123plus[choreoname]fig", "plus", "fig", "", "",
         "1234567890123plus[choreoname]fig[choreotype][choreocall]", false},
        {"[CHOREOTABLE]plus[choreoname]fig[choreotype][choreocall]", "plus", "fig", "", "",
         "[CHOREOTABLE]plus[choreoname]fig[choreotype][choreocall]", false},
        {"C:\\Dances\\plus\\figure.txt", "", "", "", "",
         "C:\\Dances\\plus\\figure.txt[choreoname][choreotype][choreocall]", false},
        {"[choreotable", "", "", "", "", "[choreotable[choreoname][choreotype][choreocall]", false},
        {"sql=select * from plus", "", "", "", "", "sql=select * from plus[choreoname][choreotype][choreocall]", false},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.text);
        // Asked of the raw text, before the object adds the missing tags.
        const bool wasReference = CChoreoRef::IsReference(c.text);
        CChoreoRef ref(c.text);
        EXPECT_EQ(ref.GetTable(), c.table);
        EXPECT_EQ(ref.GetName(), c.name);
        EXPECT_EQ(ref.GetType(), c.type);
        EXPECT_EQ(ref.GetCall(), c.call);
        EXPECT_EQ(ref.GetEncoded(), c.encoded);
        EXPECT_EQ(wasReference, c.reference);
        // The expected flags follow from the expected parts: a first character of zero means an
        // empty string. For [choreotable]plus this demands HasTable to be false, although the
        // encoded text names a table.
        EXPECT_EQ(ref.HasTable(), c.table[0] != 0);
        EXPECT_EQ(ref.HasType(), c.type[0] != 0);
    }
}

TEST(ChoreoRef, ASecondParseOfTheCompletedTableOnlyTextFindsTheTable)
{
    CChoreoRef ref("[choreotable]plus");
    EXPECT_EQ(ref.GetEncoded(), CChoreoRef::LevelQuery(3));
    // The completed text now has the name tag that the first text lacked, so this time plus can be
    // cut out between the two tags.
    ref.Parse(ref.GetEncoded());
    EXPECT_EQ(ref.GetTable(), "plus");
    EXPECT_EQ(ref.GetEncoded(), CChoreoRef::LevelQuery(3)) << "nothing appended twice";
}

TEST(ChoreoRef, PartsMissingFromAReparsedTextKeepNoOldNameButTheOldTableAndCall)
{
    CChoreoRef ref("plus", "figure", "easy", "Swing");
    // This text ends after its type, so no call tag is added to it, and the call Swing from the
    // constructor survives.
    ref.Parse("[choreotable]c1[choreoname]other[choreotype]hard");
    EXPECT_EQ(ref.GetTable(), "c1");
    EXPECT_EQ(ref.GetName(), "other");
    EXPECT_EQ(ref.GetCall(), "Swing") << "a text without the call tag leaves the call";
    // Without a name tag c2 is not taken as the table, so c1 stays. Name and call are emptied
    // here, unlike the call in the parse before.
    ref.Parse("[choreotable]c2");
    EXPECT_EQ(ref.GetTable(), "c1") << "a text without the name tag leaves the table";
    EXPECT_EQ(ref.GetName(), "");
    EXPECT_EQ(ref.GetCall(), "");
}

TEST(ChoreoRef, SetLowerCasesAllButTheCall)
{
    const CChoreoRef ref("Plus", "Figure", "Easy", "");
    EXPECT_EQ(ref.GetEncoded(), "[choreotable]plus[choreoname]figure[choreotype]easy[choreocall]");
    // The call's tag is dropped together with the call, so the text ends right after the type.
    EXPECT_EQ(ref.GetEncodedWithoutCall(), "[choreotable]plus[choreoname]figure[choreotype]easy");
    EXPECT_TRUE(ref.IsReference());

    // An empty type still writes its tag, which keeps the four tags in their fixed order.
    const CChoreoRef search("C3A", "ALL", "", "Swing Thru");
    EXPECT_EQ(search.GetEncoded(), "[choreotable]c3a[choreoname]all[choreotype][choreocall]Swing Thru");
    EXPECT_EQ(search.GetEncodedWithoutCall(), "[choreotable]c3a[choreoname]all[choreotype]");
    // Built and split again, a reference gives back its parts.
    const CChoreoRef again(search.GetEncoded());
    EXPECT_EQ(again.GetTable(), "c3a");
    EXPECT_EQ(again.GetCall(), "Swing Thru");
}

TEST(ChoreoRef, LevelQueriesSearchAWholeLevel)
{
    EXPECT_EQ(CChoreoRef::LevelQuery(3), "[choreotable]plus[choreoname][choreotype][choreocall]");
    EXPECT_EQ(CChoreoRef::LevelQuery(10), "[choreotable]c4[choreoname][choreotype][choreocall]");
    // Levels 0 and 11 name no table. They yield the four bare tags, not an error, so a caller must
    // check the level itself if an empty table matters.
    EXPECT_EQ(CChoreoRef::LevelQuery(0), "[choreotable][choreoname][choreotype][choreocall]");
    EXPECT_EQ(CChoreoRef::LevelQuery(11), "[choreotable][choreoname][choreotype][choreocall]");
    EXPECT_FALSE(CChoreoRef().IsReference());
}

} // namespace
