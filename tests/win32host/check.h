// A tiny test harness: TEST registers a function, CHECK* count each check,
// and the run ends with the line "N passed, N failed".
#pragma once

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/runtime.h"

namespace check {

using TestFunction = void (*)();
// Holds the pointer to the name without copying it. TEST passes a string literal, which lives for
// the whole run.
struct Test {
  const char* name;
  TestFunction run;
};
// Register calls this while static objects are still being constructed, and the language leaves
// the order between source files open. The list must therefore be ready on the first call,
// whichever file makes it.
std::vector<Test>& Tests();

// Exists for its constructor's side effect: a static object of this type puts its test in the list
// before main begins.
struct Register {
  Register(const char* name, TestFunction run) { Tests().push_back(Test{name, run}); }
};

void Report(bool ok, const char* file, int line, const std::string& what);

// Printable forms for failure messages; texts show control bytes as \xNN.
std::string Show(const std::string& s);
std::string Show(const char* s);
// Declared ahead of the vector form, which calls Show on its elements. For a built-in element type
// such as int, only overloads declared before that template are found.
template <typename T>
std::string Show(const T& v);
// More specialized than the general form, so overload resolution picks it for vectors. A vector of
// 1 and 2 shows as "{1, 2}", an empty one as "{}".
template <typename T>
std::string Show(const std::vector<T>& v) {
  std::string out = "{";
  for (std::size_t i = 0; i < v.size(); ++i) out += (i ? ", " : "") + Show(v[i]);
  return out + "}";
}
template <typename T>
std::string Show(const T& v) {
  std::ostringstream out;
  out << v;
  return out.str();
}

// The two sides may differ in type as long as == compares them. Their printable forms are built
// only on a failure, so a passing check of a long text costs no formatting.
template <typename A, typename B>
void ReportEqual(const A& a, const B& b, const char* file, int line, const char* what) {
  const bool ok = a == b;
  Report(ok, file, line, ok ? what : std::string(what) + "  [" + Show(a) + " vs " + Show(b) + "]");
}

// The context of the checks that follow (a row of a table), shown with a failure.
void SetContext(const std::string& context);

}  // namespace check

// Ends in an open function header, so the braces after TEST(name) become the test's body. The
// function is static: a name must be unique within its source file only.
#define TEST(name)                                               \
  static void name();                                            \
  static const check::Register name##_registration(#name, name); \
  static void name()

// Evaluates the condition once and does not stop the test, so the lines after a failed check still
// run.
#define CHECK(condition) check::Report(static_cast<bool>(condition), __FILE__, __LINE__, #condition)
// An argument with commas inside braces needs parentheses around it, because the preprocessor
// splits at commas that only braces enclose.
#define CHECK_EQ(a, b) check::ReportEqual((a), (b), __FILE__, __LINE__, #a " == " #b)

// The expression must raise rt::Error with this number.
#define CHECK_RAISES(expression, error_number)                                                                     \
  do {                                                                                                             \
    std::int32_t raised_ = -1;                                                                                     \
    try {                                                                                                          \
      (void)(expression);                                                                                          \
    } catch (const rt::Error& e_) {                                                                                \
      raised_ = e_.number();                                                                                       \
    }                                                                                                              \
    check::Report(raised_ == static_cast<std::int32_t>(error_number), __FILE__, __LINE__,                          \
                  std::string(#expression " raises " #error_number "  [raised ") + std::to_string(raised_) + "]"); \
  } while (0)

// An empty text means that nothing was raised. The number and the blank after it make the text
// non-empty even for an error without a text of its own. Exceptions of other types pass through.
#define CHECK_NO_RAISE(expression)                                                                                     \
  do {                                                                                                                 \
    std::string raised_;                                                                                               \
    try {                                                                                                              \
      (void)(expression);                                                                                              \
    } catch (const rt::Error& e_) {                                                                                    \
      raised_ = std::to_string(e_.number()) + " " + e_.text();                                                         \
    }                                                                                                                  \
    check::Report(raised_.empty(), __FILE__, __LINE__, std::string(#expression " raises nothing  [") + raised_ + "]"); \
  } while (0)
