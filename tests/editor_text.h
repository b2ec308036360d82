// An editor's view of a small text, for the tests of its actions.
#pragma once
#include <gtest/gtest.h>

#include "editor.h"
#include "temp_dir.h"

// A view of the text, written to a file of the test's own folder.
inline void openText(EditorView* v, const std::string& text)
{
    std::filesystem::path path = testTempDir() / "notes.txt";
    writeFile(path, text);
    editorOpen(v, path.string());
    EXPECT_EQ(v->loadProblem, "");
}

inline int columnOf(const EditorView& v, const std::string& track)
{
    for (size_t c = 0; c < v.columns.size(); c++)
        if (v.columns[c].name == track)
            return (int)c;
    ADD_FAILURE() << "no column " << track;
    return 0;
}
