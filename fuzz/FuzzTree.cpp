// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The folder tree and the file lists from hostile entry names: the input is
// the names, one a line, stored in an archive made by the fixture writer so
// that the tree sees them exactly as the reader hands them over.
#include "FuzzFiles.h"
#include "browser/mTree.h"
#include "fixtures/UmodWriter.h"
#include "platform/Exception.h"
#include "umod/mEntryNames.h"
#include "umod/ut_umods.h"

#include <string_view>

namespace {

TUmodWriter ArchiveOfNames(std::string_view text) {
    TUmodWriter writer;
    for (size_t begin = 0; begin <= text.size();) {
        size_t end = text.find('\n', begin);
        if (end == std::string_view::npos) end = text.size();
        writer.Add(std::string(text.substr(begin, end - begin)), "x");
        begin = end + 1;
    }
    return writer;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes = ArchiveOfNames(std::string_view(reinterpret_cast<const char*>(data), size)).Build();
    const std::string path =
        WriteScratchFile("Tree.umod", reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    TUMOD archive;
    try {
        archive.Open(path);
    } catch (const Exception&) {
        return 0;
    }
    const std::vector<std::string_view> names = EntryNames(archive);
    TFolderTree tree;
    tree.BuildFolderTree("Tree.umod", names);
    TFileList list;
    for (TTreeNode* node : tree.Nodes()) {
        node->Selected = true;
        list.ListFolderFiles(tree.NodeFolderPath(node), names, archive);
        for (size_t row = 0; row < list.Count(); ++row) {
            ItemEntryName(list.Item(row));
            list.SizeText(row);
        }
        if (list.Count() > 0) list.SelectRows(0, list.Count() - 1);
        list.SelectedItems();
        list.FirstSelected();
    }
    tree.SelectedNodes();
    ShowManifestInfo(archive.GetManifestInfo());
    return 0;
}
