#pragma once

// Rows of a table of named cases, for TEST_P: they print as their names, and
// CaseName gives INSTANTIATE_TEST_SUITE_P the same name for each test.
#include <ostream>
#include <string>

// In the including file's unnamed namespace, where its rows are declared, so that
// GoogleTest finds it by argument-dependent lookup.
namespace {

template <class Row>
requires requires(const Row& R)
{
    R.Name;
}
void PrintTo(const Row& R, std::ostream* Os)
{
    *Os << R.Name;
}

inline const auto CaseName = [](const auto& Info) { return std::string(Info.param.Name); };

} // namespace
