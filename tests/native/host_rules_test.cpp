// The contract's rules (tests/shared/host_rule_cases.h) on the test host. The
// Windows build checks the same table under Wine against the Win32 host.
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "runtime/testhost/test_host.h"

#include "../shared/host_rule_cases.h"

namespace {

using testhost::TestHost;

// Runs three tables of rules against TestHost, with one googletest case for each table row. A case
// takes its row as the parameter, builds a fresh host so that no state carries over between cases,
// lets a shared helper exercise that host, and compares the outcome with the row's expected
// values. The row's wording names the case and is also printed when most of the checks fail.
constexpr char kFolder[] = "C:\\Data";

// The rule's words as the case's name: "a closed channel" -> "AClosedChannel".
template <class Rule>
std::string NameOf(const ::testing::TestParamInfo<Rule>& info) {
  std::string name;
  bool up = true;
  for (const char* c = info.param.rule; *c; ++c) {
    // googletest accepts only letters, digits and underscores in a case name and needs the names
    // in a suite to be unique, so two rules that differ only in punctuation would clash.
    if (std::isalnum(static_cast<unsigned char>(*c))) {
      name += up ? static_cast<char>(std::toupper(static_cast<unsigned char>(*c))) : *c;
      up = false;
    } else {
      up = true;
    }
  }
  return name;
}

class HostRules : public ::testing::TestWithParam<test_cases::HostRule> {};

TEST_P(HostRules, HoldOnTheTestHost) {
  const test_cases::HostRule& r = GetParam();
  TestHost host;
  host.AddFile(std::string(kFolder) + "\\f", "line\r\n");
  host.AddFolder(std::string(kFolder) + "\\sub");
  const test_cases::RuleOutcome o = test_cases::RunRule(r, host, kFolder);
  EXPECT_EQ(o.error, r.error) << r.rule;
  if (o.error != 0) {
    EXPECT_EQ(o.text, host.ErrorText(o.error)) << r.rule;
  }
  // A rule that expects an error is judged by its number and text alone; its result is not
  // compared.
  if (r.error == 0) {
    EXPECT_EQ(o.result, r.result) << r.rule;
  }
}

INSTANTIATE_TEST_SUITE_P(Contract, HostRules, ::testing::ValuesIn(test_cases::kHostRules),
                         NameOf<test_cases::HostRule>);

class DefinitionRules : public ::testing::TestWithParam<test_cases::DefinitionRule> {};

TEST_P(DefinitionRules, HoldOnTheTestHost) {
  const test_cases::DefinitionRule& r = GetParam();
  TestHost host;
  // The definition has to be in place before CreateForm asks for "frm1".
  host.OverrideEmbeddedFile(":{frm1", r.definition);
  std::int32_t error = 0;
  std::string kinds;
  try {
    // If CreateForm or KindsOf throws, the assignment never happens and kinds stays empty, so a
    // row that expects an error must list empty kinds.
    kinds = test_cases::KindsOf(*host.CreateForm("frm1", {}));
  } catch (const rt::Error& e) {
    error = e.number();
    EXPECT_EQ(e.text(), host.ErrorText(error)) << r.rule;
  }
  EXPECT_EQ(error, r.error) << r.rule;
  EXPECT_EQ(kinds, r.kinds) << r.rule;
  // A failed creation must not leave a half-built form as the current one.
  if (r.error != 0) {
    EXPECT_EQ(host.CurrentForm(), nullptr) << r.rule;
  }
}

INSTANTIATE_TEST_SUITE_P(Contract, DefinitionRules, ::testing::ValuesIn(test_cases::kDefinitionRules),
                         NameOf<test_cases::DefinitionRule>);

// A press is SetMouse with the buttons left down; the host latches it.
struct MouseDriver {
  // Held by reference, so the host must outlive the driver.
  TestHost& host;
  void Down(int buttons) { host.SetMouse(10, 20, buttons); }
  void Up(int buttons) { host.SetMouse(10, 20, buttons); }
  int Ask() { return host.MouseButtons(); }
};

class MouseRules : public ::testing::TestWithParam<test_cases::MouseRule> {};

TEST_P(MouseRules, HoldOnTheTestHost) {
  TestHost host;
  host.CreateForm("frm1", {});
  MouseDriver driver{host};
  EXPECT_EQ(test_cases::PlayMouse(GetParam(), driver), GetParam().answers) << GetParam().rule;
}

INSTANTIATE_TEST_SUITE_P(Contract, MouseRules, ::testing::ValuesIn(test_cases::kMouseRules),
                         NameOf<test_cases::MouseRule>);

}  // namespace
