// Table rows print as their names in test output, and CaseName names each test of
// INSTANTIATE_TEST_SUITE_P after its row. A test file brings them in with
// `using TestRows::PrintTo;` in the namespace of its rows and passes TestRows::CaseName.
#pragma once

#include <ostream>
#include <string>

namespace TestRows {

template <class Row>
requires requires(const Row& R)
{
    R.Name;
}
void PrintTo(const Row& R, std::ostream* Os)
{
    *Os << R.Name;
}

// The name generator of a table of named rows.
inline constexpr auto CaseName = [](const auto& Info) { return std::string(Info.param.Name); };

} // namespace TestRows
