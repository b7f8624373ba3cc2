#include "app/option_table.h"

namespace app {

std::string help_entry(const std::string& names, std::string_view help, std::size_t column) {
  std::string first = "  " + names;
  first += std::string(first.size() < column ? column - first.size() : 1, ' ');
  std::string text;
  bool at_first = true;
  while (!help.empty()) {
    const std::size_t end = help.find('\n');
    text += (at_first ? first : std::string(column, ' ')) + std::string(help.substr(0, end)) + "\n";
    at_first = false;
    help = end == std::string_view::npos ? std::string_view() : help.substr(end + 1);
  }
  return text;
}

std::string spelled(const char* name, OptionValue value, const char* placeholder) {
  std::string text = name;
  if (value == OptionValue::required) text += "=" + std::string(placeholder);
  if (value == OptionValue::optional) text += "[=" + std::string(placeholder) + "]";
  return text;
}

pc::Status take_name(const std::string& value, const char* what, std::string* into) {
  if (value.empty()) return pc::Failure{std::string("say a ") + what};
  *into = value;
  return {};
}

}  // namespace app
