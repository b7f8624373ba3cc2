// The name generator of the parameterised suites whose cases carry their own names: a case's
// test name is its `nome` (the tool's tests) or `name` member, which holds only letters, digits
// and underscores. CTest lists the cases by these names (every suite is discovered with
// NO_PRETTY_VALUES), so they stay the same from run to run.
#pragma once

#include <gtest/gtest.h>

#include <string>

namespace test_support {

struct CaseName {
  template <typename P>
  std::string operator()(const testing::TestParamInfo<P>& info) const {
    if constexpr (requires { info.param.nome; })
      return std::string(info.param.nome);
    else
      return std::string(info.param.name);
  }
};

}  // namespace test_support
