// Table rows print as their names in test output. A test file brings this in with
// `using TestRows::PrintTo;` in the namespace of its rows.
#pragma once

#include <ostream>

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

} // namespace TestRows
