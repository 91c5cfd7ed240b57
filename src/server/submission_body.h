// A submitted run's body as JSON: the few members its checks look at. A
// quick reader of our own takes a body in one pass, its 20 KB recording
// copied in runs rather than a byte at a time; whatever it does not take for
// certain (numbers with a fraction or an exponent, very long ones, a byte
// order mark, deep nesting, and every body that is not JSON) it leaves to
// nlohmann's parser, so that what is read and what is refused are that
// parser's in every case.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// A member of the body, as far as the checks look at it.
struct BodyMember {
  enum class Kind { Missing, String, Integer, Object, Other };
  Kind kind = Kind::Missing;
  std::string text;    // a string's value
  int64_t number = 0;  // an integer's value; one past INT64_MAX is INT64_MAX

  bool operator==(const BodyMember&) const = default;
};

// The members, read as nlohmann's parser reads them: of a name given twice
// the last one counts, a value given again replaces the whole of the first.
struct BodyFields {
  bool object = false;  // the body is an object (the rest is read only then)
  BodyMember recording, end_tick, name, client;
  BodyMember version, system;  // the client's, when it is an object

  bool operator==(const BodyFields&) const = default;
};

// The quick reader: false for every body it leaves to nlohmann's parser. It
// never takes one that the parser reads differently or refuses, nor one
// nested deeper than 8.
bool ReadBodyQuickly(std::string_view body, BodyFields& out);
// nlohmann's parser: false when the body is not JSON in UTF-8.
bool ReadBodyWithNlohmann(std::string_view body, BodyFields& out);
