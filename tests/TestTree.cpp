// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TestHelpers.h"
#include "browser/mTree.h"
#include "fixtures/UmodWriter.h"
#include "platform/StringCompare.h"
#include "umod/ut_umods.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <random>

using ::testing::ElementsAre;

namespace {

// The tree as indented lines, root first.
void Print(const TTreeNode& node, int depth, std::vector<std::string>& lines) {
    lines.push_back(std::string(static_cast<size_t>(depth * 2), ' ') + node.Text);
    // Calls itself once per level, so it is for the small trees here. The very deep tree below is
    // checked through Nodes instead.
    for (const auto& child : node.Children) Print(*child, depth + 1, lines);
}

std::vector<std::string> TreeOf(const std::vector<std::string_view>& entryNames) {
    TFolderTree tree;
    tree.BuildFolderTree("Pack.umod", entryNames);
    std::vector<std::string> lines;
    Print(*tree.Root(), 0, lines);
    return lines;
}

TEST(FolderTree, BuildsOneNodePerFolderWhateverItsCase) {
    // Readme.txt lies in no folder and adds no node. The three spellings of System share one node,
    // whose text is the capitalised form, but Sub under Maps and Sub under System stay apart.
    // Folders come out sorted, not in the order of the archive.
    EXPECT_THAT(TreeOf({"Readme.txt", "SYSTEM\\A.u", "System\\B.u", "system\\Sub\\C.u", "Maps\\Sub\\DM-Map.unr",
                        "MyMod\\X.txt", "textures\\T.utx", "TEXTURES\\U.utx"}),
                ElementsAre("Pack.umod", "  Maps", "    Sub", "  Mymod", "  System", "    Sub", "  Textures"));
}

TEST(FolderTree, DeepPathsEmptyComponentsAndFolderNamesWithDots) {
    // A last part without a dot counts as a folder, so License gets a node while F.txt does not.
    // Pack.Old has a dot but is not last, so it is a folder too. The doubled backslash gives Maps
    // a child with no text, seen as a line of spaces.
    EXPECT_THAT(TreeOf({"A\\B\\C\\D\\E\\F.txt", "Maps\\\\X.unr", "Maps\\Pack.Old\\Sub\\A.unr", "Help\\License"}),
                ElementsAre("Pack.umod", "  A", "    B", "      C", "        D", "          E", "  Help",
                            "    License", "  Maps", "    ", "    Pack.old", "      Sub"));
}

// One entry of 300,000 backslashes, as a 300 KB archive can hold: 300,000
// nested folders without names.
TEST(FolderTree, BuildsWalksAndFreesATreeOfAnyDepth) {
    TTestFolder folder;
    TUmodWriter().Add(std::string(300000, '\\'), "").Save(folder / "Deep.umod");
    TUMOD archive;
    archive.Open(folder / "Deep.umod");
    TFolderTree tree;
    tree.BuildFolderTree("Deep.umod", EntryNames(archive));
    const std::vector<TTreeNode*> nodes = tree.Nodes();
    // One leading backslash is dropped, which leaves 299,999 of them between 300,000 empty names.
    // With the root that makes 300,001 nodes.
    ASSERT_EQ(nodes.size(), 300001u);
    EXPECT_EQ(nodes[1]->Parent, tree.Root());
    // Holds only if the nodes form a single chain and each parent is listed before its child.
    EXPECT_EQ(nodes.back()->Parent, nodes[nodes.size() - 2]);
    EXPECT_EQ(tree.NodeFolderPath(nodes.back()), std::string(299999, '\\'));
    nodes.back()->Selected = true;
    // The search for selected nodes has to reach the very bottom. Like the building before it and
    // the freeing at the end of the test, it would need 300,000 nested calls if it went down by
    // recursion.
    EXPECT_EQ(tree.SelectedNodes().size(), 1u);
}

TEST(FolderTree, NodePathsJoinTheNodeTexts) {
    TFolderTree tree;
    tree.BuildFolderTree("Pack.umod", {"maps\\sub\\A.unr", "Maps\\Pack.Old\\Sub\\B.unr"});
    // A null parent means the top level, and the name is matched whatever its case.
    const TTreeNode* maps = tree.FindFolderNode(nullptr, "MAPS");
    ASSERT_NE(maps, nullptr);
    // The root's text is the archive's name, which is no part of any folder path.
    EXPECT_EQ(tree.NodeFolderPath(tree.Root()), "");
    EXPECT_EQ(tree.NodeFolderPath(tree.FindFolderNode(const_cast<TTreeNode*>(maps), "Sub")), "Maps\\Sub");
    const TTreeNode* old = tree.FindFolderNode(const_cast<TTreeNode*>(maps), "pack.old");
    // The path takes the texts of the nodes, so it has Pack.old, neither the spelling searched for
    // nor the one in the archive.
    EXPECT_EQ(tree.NodeFolderPath(tree.FindFolderNode(const_cast<TTreeNode*>(old), "sub")), "Maps\\Pack.old\\Sub");
    // Sub exists, but only deeper down: the search looks at direct children alone.
    EXPECT_EQ(tree.FindFolderNode(nullptr, "Sub"), nullptr);
}

TEST(FolderTree, SelectedNodesComeInTreeOrder) {
    TFolderTree tree;
    tree.BuildFolderTree("Pack.umod", {"Zed\\A.u", "Alpha\\Deep\\B.u"});
    // Alpha is left out so that Deep is a selected node under an unselected parent, which must
    // still be found.
    for (TTreeNode* node : tree.Nodes())
        if (node->Text != "Alpha") node->Selected = true;
    std::vector<std::string> texts;
    for (const TTreeNode* node : tree.SelectedNodes()) texts.push_back(node->Text);
    EXPECT_THAT(texts, ElementsAre("Pack.umod", "Deep", "Zed"));
}

struct TextCase {
    std::string in;
    std::string out;
};

TEST(TreeHelpers, NamesSizesAndEntryNames) {
    // Only ASCII letters change case: in the fifth pair the accented bytes stay and just the T is
    // lowered. A first character that is no letter is kept, and the rest is still lowered.
    const TextCase capitalized[] = {{"TEXTURES", "Textures"}, {"textures", "Textures"}, {"MyMod", "Mymod"},
                                    {"", ""}, {"\xE9T\xC9", "\xE9t\xC9"}, {"1ST", "1st"}};
    for (const TextCase& c : capitalized) EXPECT_EQ(CapitalizeName(c.in), c.out);
    // Sizes are cut down, not rounded: 2047 / 1024 gives 1. KB is the largest unit, so 1,048,576
    // shows as 1024 KB, and a negative size falls under the bytes.
    const std::pair<int32_t, std::string> sizes[] = {
        {0, "0 Byte"}, {1023, "1023 Byte"}, {1024, "1 KB"}, {2047, "1 KB"}, {1048576, "1024 KB"}, {-1, "-1 Byte"}};
    for (const auto& [size, text] : sizes) EXPECT_EQ(FormatEntrySize(size), text);
    // Exactly one leading space or backslash is dropped, so a second one stays, and so do spaces
    // at the end.
    const TextCase entryNames[] = {{"\\Help\\Read.txt", "Help\\Read.txt"}, {" \\X", "\\X"},
                                   {"\\\\Two", "\\Two"},                {"Plain\\A", "Plain\\A"},
                                   {"Trail \\A ", "Trail \\A "},          {"   ", "  "}};
    for (const TextCase& c : entryNames) EXPECT_EQ(EntryNameOf(c.in), c.out) << c.in;
}

TEST(FileList, ListsTheFilesDirectlyInAFolderSortedByCaption) {
    TTestFolder folder;
    TUmodWriter writer;
    writer.Add("System\\b.u", std::string(2048, 'b')).Add("SYSTEM\\A.u", "a").Add("System\\Sub\\C.u", "c");
    writer.Add("Readme.txt", std::string(1023, 'r')).Add("\\System\\Lead.int", "l");
    writer.Save(folder / "Pack.umod");
    TUMOD archive;
    archive.Open(folder / "Pack.umod");
    const std::vector<std::string_view> names = EntryNames(archive);

    TFileList list;
    list.ListFolderFiles("system", names, archive);
    std::vector<std::string> rows;
    for (size_t row = 0; row < list.Count(); ++row) {
        const TListItem item = list.Item(row);
        rows.push_back(item.Caption + "|" + item.Folder + "|" + item.SizeText);
    }
    // The folder is found whatever its case, yet each row shows the archive's own spelling. C.u
    // lies one folder deeper and is left out, and Lead.int loses its leading backslash.
    EXPECT_THAT(rows, ElementsAre("A.u|SYSTEM|1 Byte", "b.u|System|2 KB", "Lead.int|System|1 Byte"));
    EXPECT_EQ(ItemEntryName(list.Item(0)), "SYSTEM\\A.u");

    // The same list is filled again, and the new rows must replace the old ones. An empty name
    // asks for the files outside any folder.
    list.ListFolderFiles("", names, archive);
    ASSERT_EQ(list.Count(), 1u);
    EXPECT_EQ(ItemEntryName(list.Item(0)), "Readme.txt");
    EXPECT_EQ(list.SizeText(0), "1023 Byte");
    EXPECT_FALSE(list.FirstSelected());
}

// Names of every kind the comparison weighs (case, accents in both
// encodings, expansions, ignored hyphens and apostrophes, digits, symbols)
// come out as the comparison orders them, equal names in archive order.
TEST(FileList, SortsAsTheComparisonOrders) {
    const std::string pieces[] = {"a", "A", "b", "B", "-", "'", "\xC3\xA9", "\xE9", "e", "E", "ae", "\xC3\xA6",
                                  "1", "10", "2", " ", "_", "z", "\xC3\x9F", "ss", "."};
    // The fixed seed gives the same names on each run. The standard fixes the output of mt19937,
    // and the plain remainder below avoids distributions, whose results differ between libraries.
    std::mt19937 random(7);
    std::vector<std::string> names;
    for (int i = 0; i < 3000; ++i) {
        std::string name;
        // A name is 1 to 12 pieces long. The 21 must match the number of pieces above.
        for (int length = 1 + static_cast<int>(random() % 12); length > 0; --length) name += pieces[random() % 21];
        names.push_back("F\\" + name);
    }
    // The views point into `names`, which must not change from here on.
    const std::vector<std::string_view> views(names.begin(), names.end());
    TTestFolder folder;
    TUmodWriter writer;
    for (const std::string& name : names) writer.Add(name, "x");
    writer.Save(folder / "Sorted.umod");
    TUMOD archive;
    archive.Open(folder / "Sorted.umod");
    TFileList list;
    list.ListFolderFiles("F", views, archive);
    // No name may be lost or merged, not even duplicates or names without a dot.
    ASSERT_EQ(list.Count(), names.size());
    for (size_t row = 1; row < list.Count(); ++row) {
        const int order = lstrcmpA(list.Caption(row - 1), list.Caption(row));
        // Equal captions must keep the order of their entries, so a sort that is not stable has to
        // compare the index as well.
        EXPECT_TRUE(order < 0 || (order == 0 && list.EntryIndex(row - 1) < list.EntryIndex(row)))
            << list.Caption(row - 1) << " before " << list.Caption(row);
    }
}

// Names that still begin with a backslash once the first is dropped show no
// folder, yet their items give back the whole entry name.
TEST(FileList, ItemsGiveBackTheirEntryNames) {
    TTestFolder folder;
    // After the drop the first two names are \x.y and \y.z. Joining the empty folder and the
    // caption would give only x.y and lose the backslash.
    TUmodWriter().Add("\\\\x.y", "x").Add(" \\y.z", "y").Add("Top.txt", "t").Save(folder / "Odd.umod");
    TUMOD archive;
    archive.Open(folder / "Odd.umod");
    const std::vector<std::string_view> names = EntryNames(archive);
    TFileList list;
    list.ListFolderFiles("", names, archive);
    std::vector<std::string> rows;
    for (size_t row = 0; row < list.Count(); ++row) {
        const TListItem item = list.Item(row);
        rows.push_back(item.Caption + "|" + item.Folder + "|" + ItemEntryName(item));
    }
    EXPECT_THAT(rows, ElementsAre("Top.txt||Top.txt", "x.y||\\x.y", "y.z||\\y.z"));
}

}  // namespace
