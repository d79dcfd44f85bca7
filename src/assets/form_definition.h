// Our stored window definition (the embedded file ":{frm1"): plain text, one
// element a line, "kind name key=value ...", values quoted when they hold
// blanks; '#' starts a comment line. The first element is the window.
//
//   form frm1 caption="Glimmerfen" width=800 height=600 back=000000
//   listbox ListNames left=300 top=420 width=200 height=120 visible=0
//
// Colours are colour words in hex (red in the low byte); sizes in pixels.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace assets {

struct ElementDefinition {
  std::string kind;  // form, listbox, label, button, image, timer
  std::string name;
  std::map<std::string, std::string> properties;

  std::string Text(const std::string& key, const std::string& fallback = "") const;
  long Number(const std::string& key, long fallback = 0) const;
  unsigned long Colour(const std::string& key, unsigned long fallback) const;
};

struct FormDefinition {
  ElementDefinition form;
  std::vector<ElementDefinition> controls;
  const ElementDefinition* Find(const std::string& name) const;
};

// Throws std::runtime_error with the line number on a malformed definition
// (one that gives a name twice included).
FormDefinition ParseFormDefinition(const std::string& text);

}  // namespace assets
