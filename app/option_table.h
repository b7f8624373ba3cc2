// A program's options as one table: the parser reads it and --help prints it, so that neither
// can drift from the other (and the manual pages are checked against --help). Each program
// keeps its own messages around the parse.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "pc/result.h"

namespace app {

// --name, --name=V, --name[=V].
enum class OptionValue { none, required, optional };

template <typename Options>
struct Option {
  const char* name;  // "--com1"
  OptionValue value;
  const char* placeholder;  // the value as the help names it: "WHAT"
  // The help's lines, apart by "\n"; empty for an option shown on the line of the one before
  // (--com2 with --com1).
  const char* help;
  // Takes the value (empty for an option given without one) into the options; fails saying
  // why when the value will not do.
  pc::Status (*take)(const std::string& value, Options& options);
};

// The take of an option that sets a flag of the options: set_flag<Options, &Options::help>.
template <typename Options, bool Options::*flag>
pc::Status set_flag(const std::string&, Options& options) {
  options.*flag = true;
  return {};
}

// The take of a value that names something (a file, a device path): refused when empty, since
// the option would then record or serve nothing ("say a file"); else put in *into.
pc::Status take_name(const std::string& value, const char* what, std::string* into);

// The take of an option that names a file: set_file<Options, &Options::transcript>.
template <typename Options, std::string Options::*file>
pc::Status set_file(const std::string& value, Options& options) {
  return take_name(value, "file", &(options.*file));
}

// How `arg` fares against a table.
struct OptionParse {
  enum class Result { taken, unknown, refused } result;
  std::string why;  // for refused: what the option's take said
};

// "  NAMES" padded to `column` (one space at least), then the help's lines, apart by "\n", each
// after the first indented to `column`; every line ends with "\n".
[[nodiscard]] std::string help_entry(const std::string& names, std::string_view help, std::size_t column);
// How an option is written in the help: "--com1=WHAT", "--record[=DIR]", "--headless".
[[nodiscard]] std::string spelled(const char* name, OptionValue value, const char* placeholder);

// The option `arg` names, taken into `options` ("-h" is "--help").
template <typename Options>
[[nodiscard]] OptionParse parse_option(const std::vector<Option<Options>>& table, const std::string& arg,
                                       Options& options) {
  const std::string given = arg == "-h" ? "--help" : arg;
  const std::size_t equals = given.find('=');
  const std::string name = given.substr(0, equals);
  const bool has_value = equals != std::string::npos;
  for (const Option<Options>& option : table) {
    if (name != option.name) continue;
    if (has_value ? option.value == OptionValue::none : option.value == OptionValue::required) break;
    if (const pc::Status taken = option.take(has_value ? given.substr(equals + 1) : std::string(), options); !taken)
      return {OptionParse::Result::refused, taken.error()};
    return {OptionParse::Result::taken, {}};
  }
  return {OptionParse::Result::unknown, {}};
}

// The table as --help lists it, the help at `column`.
template <typename Options>
[[nodiscard]] std::string options_list(const std::vector<Option<Options>>& table, std::size_t column) {
  std::string text;
  for (std::size_t i = 0; i < table.size(); ++i) {
    if (table[i].help[0] == '\0') continue;  // shown with the one before
    std::string names = spelled(table[i].name, table[i].value, table[i].placeholder);
    for (std::size_t j = i + 1; j < table.size() && table[j].help[0] == '\0'; ++j)
      names += ", " + spelled(table[j].name, table[j].value, table[j].placeholder);
    text += help_entry(names, table[i].help, column);
  }
  return text;
}

}  // namespace app
