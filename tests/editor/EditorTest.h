#pragma once

#include "EditorHarness.h"

#include <gtest/gtest.h>

// A suite over the shared editor: one page load for the whole suite.
class EditorTest : public ::testing::Test {
public:
    static void TearDownTestSuite() { EditorHarness::releaseSharedEditor(); }

protected:
    RichTextEditor& editor() { return EditorHarness::sharedEditor(); }
};

// Same, for tables of cases.
template <typename Case> class EditorTableTest : public ::testing::TestWithParam<Case> {
public:
    static void TearDownTestSuite() { EditorHarness::releaseSharedEditor(); }

protected:
    RichTextEditor& editor() { return EditorHarness::sharedEditor(); }
};

// Row names of a table: the case's name field.
struct CaseName {
    template <typename Case>
    std::string operator()(const ::testing::TestParamInfo<Case>& info) const
    {
        return info.param.name;
    }
};
