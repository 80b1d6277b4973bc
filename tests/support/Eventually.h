#pragma once

#include <QTest>

#include <gtest/gtest.h>

// Waits as QTest's QTRY_ macros do, for a condition the event loop brings about, and fails the
// GoogleTest test when it does not come: QTRY_ reports to QTest's own results, which a GoogleTest
// run never reads, so a wait that ran out there passed.
inline constexpr int kEventuallyMs = 5000;

#define ASSERT_EVENTUALLY(condition)                                                          \
    ASSERT_TRUE(QTest::qWaitFor([&] { return static_cast<bool>(condition); }, kEventuallyMs)) \
        << "never came: " #condition

// Until `actual` equals `expected`; a failure prints both as they were at the end.
#define ASSERT_EVENTUALLY_EQ(actual, expected)                                                     \
    do {                                                                                           \
        static_cast<void>(QTest::qWaitFor([&] { return (actual) == (expected); }, kEventuallyMs)); \
        ASSERT_EQ(actual, expected);                                                               \
    } while (false)
