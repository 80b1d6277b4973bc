#pragma once

// Every row of a case table carries its `name`: it names the row's test in ctest and gtest, and
// gtest prints the row by it when a check fails, instead of the row's bytes.

#include <gtest/gtest.h>

#include <concepts>
#include <ostream>
#include <string>
#include <string_view>

template <class Row>
concept NamedRow = requires(const Row& row) {
    { row.name } -> std::convertible_to<std::string_view>;
};

// The name generator of INSTANTIATE_TEST_SUITE_P.
template <NamedRow Row>
std::string RowName(const ::testing::TestParamInfo<Row>& info) {
    return std::string(info.param.name);
}

// Found by argument-dependent look-up for the rows of a test file, which live in its unnamed
// namespace as this does.
namespace {
template <NamedRow Row>
void PrintTo(const Row& row, std::ostream* out) {
    *out << row.name;
}
}  // namespace
