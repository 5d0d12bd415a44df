// SPDX-License-Identifier: GPL-3.0-or-later
#include "Numbers.h"

#include "image/EntryRules.h"

namespace zelpaq::cli {

namespace {

std::string Range(const std::string& name, int min, int max) {
  if (max == INT_MAX) return name + " must be " + std::to_string(min) + " or more";
  return name + " must be from " + std::to_string(min) + " to " + std::to_string(max);
}

}  // namespace

int ParseNumber(const std::string& name, const std::string& text, int min, int max) {
  std::size_t at = 0;
  const bool negative = !text.empty() && text[0] == '-';
  if (!text.empty() && (text[0] == '-' || text[0] == '+')) at = 1;
  if (at == text.size() || text.find_first_not_of("0123456789", at) != std::string::npos) {
    throw CLI::ValidationError(name + " takes a whole number in decimal digits, not '" + text + "'");
  }
  // The digits are checked above, so no value means more than 18 of them:
  // out of every range here.
  long long value = ParseDecimal(std::string_view(text).substr(at)).value_or(LLONG_MAX);
  if (negative) value = -value;
  if (value < min || value > max) {
    if (value > max && max == INT_MAX) throw CLI::ValidationError(name + " must be at most " + std::to_string(max));
    throw CLI::ValidationError(Range(name, min, max));
  }
  return static_cast<int>(value);
}

CLI::Option* AddNumberOption(CLI::App* verb, const std::string& name, int& target, int min, int max,
                             const std::string& help) {
  const std::string shown = std::to_string(target);
  return verb
      ->add_option_function<std::string>(
          name, [&target, name, min, max](const std::string& text) { target = ParseNumber(name, text, min, max); },
          help + " (default " + shown + ")")
      ->type_name("N");
}

}  // namespace zelpaq::cli
