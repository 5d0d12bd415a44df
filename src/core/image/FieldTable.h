// SPDX-License-Identifier: GPL-3.0-or-later
// The fields of the record, one row each: the key the command line names it
// by, the window's control(s), the bits it takes in the record, the kind of
// value with its range or choices, and its help text. ImageToForm and
// FormToImage, the command line's show/set/diff and the window's control
// binding all go through this table, so a new field is one row in
// FieldTable.cpp.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "image/EntryRules.h"
#include "image/FormFields.h"

namespace zelpaq {

enum class FieldKind {
  Id,      // a pager address: 21 bits over three bytes, shown as `digits` decimal digits
  Number,  // a binary number in the field's bits, shown as `digits` decimal digits
  Count,   // decimal digits, one per nibble of the shown bits, taken as a number
  Digits,  // decimal digits, one per nibble of the shown bits, taken as they are
  Text,    // one byte per character, up to one character per byte of the field
  Flag,    // one bit: a check box
  Choice,  // a code with a list of choices: a combo box, or one radio button per choice
};

// One byte of a field, in the current layout.
struct FieldBits {
  std::size_t byte;
  std::uint8_t mask;   // bits that collecting the field writes
  std::uint8_t shown;  // bits its shown value depends on
};

// A field's value as shown outside the window: none (a code with no choice,
// digits with a nibble above 9: nothing `set` could take), a flag, a number
// or a text.
using FieldValue = std::variant<std::monostate, bool, long long, std::string>;

// Where a field's value is kept in FormFields: Flag in a bool, Choice in an
// index (int), every other kind in a string.
using FieldSlot = std::variant<std::string*, bool*, int*>;

struct ImageField {
  std::string key{};  // the command line's name
  FieldKind kind{};
  std::vector<std::string> controls{};  // object names of the window's control(s)
  std::vector<FieldBits> bits{};        // most significant first
  FieldSlot (*slot)(FormFields&, std::size_t index) = nullptr;
  std::size_t index = 0;  // into the FormFields array that `slot` names
  std::string help{};
  // Id, Number: values 0..max shown with `digits` digits; `refusal` is the
  // exit rule's range message. Count, Digits: what a refused value must be.
  long long max = 0;
  std::size_t digits = 0;
  const char* refusal = "";
  bool inverted = false;                   // Flag: the bit is set when the box is not checked
  std::vector<FieldValue> choices{};       // Choice: the shown value of each index
  std::uint8_t codeBase = 0;               // Choice: added to the index when written
  std::optional<std::uint8_t> noneCode{};  // Choice: written when nothing is chosen; none: the bits keep their value
};

const std::vector<ImageField>& ImageFields();

// The field a key names, or nullptr.
const ImageField* FindImageField(std::string_view key);

// Bytes that collecting writes whole: bits that no field covers are cleared.
extern const std::array<std::size_t, 2> kWholeBytes;

template <typename T>
T& ValueOf(const ImageField& field, FormFields& form) {
  return *std::get<T*>(field.slot(form, field.index));
}
template <typename T>
const T& ValueOf(const ImageField& field, const FormFields& form) {
  // The slot only points into `form`; nothing is written through it here.
  return ValueOf<T>(field, const_cast<FormFields&>(form));
}

// Digits shown (Id, Number, Count, Digits) or characters held (Text).
std::size_t FieldWidth(const ImageField& field);
// The highest value a number field takes (Id, Number, Count, Digits).
long long FieldMax(const ImageField& field);

// The value as the command line shows it; through FormFields, so the window
// and the command line see the same value. None for a value the command line
// cannot name, which it shows by its code.
FieldValue ShownValue(const ImageField& field, const FormFields& form);

// The exit rule of a field typed as text: a range check and padding for
// numbers, padding for digits, nothing for the rest.
ExitResult FieldExit(const ImageField& field, const std::string& text);

// One field of ImageToForm: reads only the field's shown bits (from their
// legacy places when legacyLayout is set). A code with no choice shows none.
void ShowField(const ImageField& field, const std::uint8_t* record, bool legacyLayout, FormFields& form);

// The field's bits as the record holds them, as one number, the first
// byte's bits highest (for fields of up to 32 bits: all but the logo).
std::uint32_t FieldCode(const ImageField& field, const std::uint8_t* record);

// The two hold the same value for the field.
bool SameValue(const ImageField& field, const FormFields& a, const FormFields& b);

// The field's value in `form` differs from what the image shows for it.
bool IsEdited(const ImageField& field, const FormFields& form, const PagerImage& image);

// The image holds in the field's bits what the value shown for them does not
// tell: a code with no choice, or bits that collecting the shown value would
// change (the high bits of a digit or an ID, a byte after the logo's end).
bool HoldsUnshownCode(const ImageField& field, const PagerImage& image);

// Why the field cannot be collected: an ID or number field holding no
// decimal number gives the conversion message.
std::optional<std::string> CollectError(const ImageField& field, const FormFields& form);

// One field of FormToImage: writes only the field's bits. A field that
// CollectError refuses writes nothing.
void CollectField(const ImageField& field, const FormFields& form, PagerImage& image);

}  // namespace zelpaq
