#include "assets/form_definition.h"

#include <cstdlib>
#include <sstream>
#include <stdexcept>

namespace assets {

// A key present with an empty value returns that empty text; the fallback is for a missing key
// only.
std::string ElementDefinition::Text(const std::string& key, const std::string& fallback) const {
  auto it = properties.find(key);
  return it == properties.end() ? fallback : it->second;
}

long ElementDefinition::Number(const std::string& key, long fallback) const {
  auto it = properties.find(key);
  if (it == properties.end()) return fallback;
  char* end = nullptr;
  long v = std::strtol(it->second.c_str(), &end, 10);
  // The whole value must be used up: "12px" stops at the p and gives the fallback. The empty test
  // is needed because an empty value also leaves end on the terminator.
  return (end && *end == '\0' && !it->second.empty()) ? v : fallback;
}

unsigned long ElementDefinition::Colour(const std::string& key, unsigned long fallback) const {
  auto it = properties.find(key);
  if (it == properties.end()) return fallback;
  char* end = nullptr;
  unsigned long v = std::strtoul(it->second.c_str(), &end, 16);
  // Only the low 24 bits are kept: "1FF0000" gives FF0000.
  return (end && *end == '\0' && !it->second.empty()) ? (v & 0xFFFFFFul) : fallback;
}

// The window is tried before the controls, and the first of equal names wins. The pointer is valid
// only while this definition lives and its controls are unchanged.
const ElementDefinition* FormDefinition::Find(const std::string& name) const {
  if (form.name == name) return &form;
  for (const auto& c : controls)
    if (c.name == name) return &c;
  return nullptr;
}

namespace {

// Splits a line into words; a word may hold a quoted part ("a b").
std::vector<std::string> Words(const std::string& line, int lineNumber) {
  std::vector<std::string> words;
  std::string word;
  bool inWord = false, quoted = false;
  for (char ch : line) {
    if (quoted) {
      if (ch == '"')
        quoted = false;
      else
        word += ch;
    } else if (ch == '"') {
      quoted = true;
      inWord = true;
    } else if (ch == ' ' || ch == '\t') {
      if (inWord) words.push_back(word);
      word.clear();
      inWord = false;
    } else {
      word += ch;
      inWord = true;
    }
  }
  if (quoted) throw std::runtime_error("window definition line " + std::to_string(lineNumber) + ": open quote");
  if (inWord) words.push_back(word);
  return words;
}

}  // namespace

FormDefinition ParseFormDefinition(const std::string& text) {
  FormDefinition def;
  bool haveForm = false;
  std::istringstream in(text);
  std::string line;
  int lineNumber = 0;
  while (std::getline(in, line)) {
    ++lineNumber;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::size_t first = line.find_first_not_of(" \t");
    if (first == std::string::npos || line[first] == '#') continue;
    std::vector<std::string> words = Words(line, lineNumber);
    if (words.size() < 2)
      throw std::runtime_error("window definition line " + std::to_string(lineNumber) + ": kind and name expected");
    ElementDefinition e;
    e.kind = words[0];
    e.name = words[1];
    for (std::size_t i = 2; i < words.size(); ++i) {
      std::size_t eq = words[i].find('=');
      if (eq == std::string::npos || eq == 0)
        throw std::runtime_error("window definition line " + std::to_string(lineNumber) + ": key=value expected");
      e.properties[words[i].substr(0, eq)] = words[i].substr(eq + 1);
    }
    if (def.Find(e.name) != nullptr)
      throw std::runtime_error("window definition line " + std::to_string(lineNumber) + ": " + e.name +
                               " is named twice");
    if (!haveForm) {
      if (e.kind != "form")
        throw std::runtime_error("window definition line " + std::to_string(lineNumber) + ": the window comes first");
      def.form = e;
      haveForm = true;
    } else {
      def.controls.push_back(e);
    }
  }
  if (!haveForm) throw std::runtime_error("window definition: no window");
  return def;
}

}  // namespace assets
