#pragma once
// Cases that need a program outside the build (LibreOffice and poppler to read reports back,
// Chromium, tidy and linkchecker for pages, dot for charts, Gramps for GEDCOM, python3) skip
// where it is missing, so a developer without it can still run the rest. Under CI
// (VORLIND_CI set) the same case fails instead: a machine that lacks a reader must not pass
// green while testing less. Use it as GTEST_SKIP() is used, with the tool named:
//
//     if (dot.isEmpty()) VORLIND_SKIP_MISSING_TOOL() << "dot (graphviz) is not installed";
//
// scripts/run-suite.sh lists every skipped case with its message in its summary.

#include "support/testpaths.h"

#include <gtest/gtest.h>

#define VORLIND_SKIP_MISSING_TOOL()                                                          \
    return ::testing::internal::AssertHelper(                                                \
               testsupport::runningInCi() ? ::testing::TestPartResult::kFatalFailure         \
                                          : ::testing::TestPartResult::kSkip,                \
               __FILE__, __LINE__,                                                           \
               testsupport::runningInCi()                                                    \
                   ? "An outside tool this case needs is missing; under VORLIND_CI that is " \
                     "a failure (scripts/install-deps.sh installs it)"                       \
                   : "Skipped: an outside tool this case needs is missing") =                \
        ::testing::Message()
