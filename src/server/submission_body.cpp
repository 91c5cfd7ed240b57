#include "server/submission_body.h"

#include <charconv>
#include <cstring>
#include <limits>
#include <nlohmann/json.hpp>

namespace {

using Kind = BodyMember::Kind;

constexpr int kMaxDepth = 8;  // deeper bodies are refused (submission.cpp)
// Longer whole numbers might not fit 64 bits; nlohmann reads those as
// floating point, or refuses them when they overflow a double.
constexpr std::ptrdiff_t kMaxDigits = 18;

// A byte that stands for itself in a JSON string: not a quote, a backslash,
// a control character or a part of a multi-byte UTF-8 sequence.
bool Plain(unsigned char c) {
  return c >= 0x20 && c < 0x80 && c != '"' && c != '\\';
}

// Past the plain bytes from p, eight at a time while none of them is other.
const char* SkipPlain(const char* p, const char* end) {
  constexpr uint64_t kOnes = 0x0101010101010101, kHighs = 0x8080808080808080;
  const auto has_zero = [](uint64_t x) { return (x - kOnes) & ~x & kHighs; };
  while (end - p >= 8) {
    uint64_t x;
    std::memcpy(&x, p, 8);
    const uint64_t below_space = (x - kOnes * 0x20) & ~x & kHighs;
    if (below_space | has_zero(x ^ (kOnes * '"')) | has_zero(x ^ (kOnes * '\\')) | (x & kHighs))
      break;
    p += 8;
  }
  while (p < end && Plain(static_cast<unsigned char>(*p))) ++p;
  return p;
}

// The length of the well-formed UTF-8 sequence of two to four bytes at p
// (no overlong forms, no surrogates, nothing past U+10FFFF), or 0.
int Utf8Sequence(const char* p, const char* end) {
  const std::ptrdiff_t left = end - p;
  const auto at = [&](int i, unsigned lo = 0x80, unsigned hi = 0xBF) {
    if (left <= i) return false;
    const auto c = static_cast<unsigned char>(p[i]);
    return c >= lo && c <= hi;
  };
  const auto b = static_cast<unsigned char>(p[0]);
  if (b >= 0xC2 && b <= 0xDF) return at(1) ? 2 : 0;
  if (b == 0xE0) return at(1, 0xA0) && at(2) ? 3 : 0;
  if (b == 0xED) return at(1, 0x80, 0x9F) && at(2) ? 3 : 0;
  if (b >= 0xE1 && b <= 0xEF) return at(1) && at(2) ? 3 : 0;
  if (b == 0xF0) return at(1, 0x90) && at(2) && at(3) ? 4 : 0;
  if (b >= 0xF1 && b <= 0xF3) return at(1) && at(2) && at(3) ? 4 : 0;
  if (b == 0xF4) return at(1, 0x80, 0x8F) && at(2) && at(3) ? 4 : 0;
  return 0;
}

void AppendUtf8(uint32_t cp, std::string& out) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | cp >> 6);
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | cp >> 12);
    out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | cp >> 18);
    out += static_cast<char>(0x80 | (cp >> 12 & 0x3F));
    out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Reads one body. Every method answers false when the reader declines: the
// text is not JSON, or it is JSON the reader leaves to nlohmann's parser.
class QuickReader {
 public:
  explicit QuickReader(std::string_view text) : p_(text.data()), end_(text.data() + text.size()) {}

  bool Body(BodyFields& out) {
    Space();
    if (!At('{') || !Object(1, [&](const std::string& key) { return Top(key, out); })) return false;
    out.object = true;
    Space();
    return p_ == end_;
  }

 private:
  const char* p_;
  const char* end_;
  std::string key_;

  bool At(char c) const { return p_ < end_ && *p_ == c; }
  void Space() {
    while (p_ < end_ && (*p_ == ' ' || *p_ == '\t' || *p_ == '\n' || *p_ == '\r')) ++p_;
  }

  // A member of the body: where its value goes, and the client read as its
  // own object. A value given again replaces the first.
  bool Top(const std::string& key, BodyFields& out) {
    if (key == "client") {
      out.client = out.version = out.system = {};
      if (!At('{')) return Value(1, &out.client);
      out.client.kind = Kind::Object;
      return Object(2, [&](const std::string& k) {
        return Value(2, k == "version" ? &out.version : k == "system" ? &out.system : nullptr);
      });
    }
    BodyMember* into = key == "recording"  ? &out.recording
                       : key == "end_tick" ? &out.end_tick
                       : key == "name"     ? &out.name
                                           : nullptr;
    if (into) *into = {};
    // The recording is most of the body: room for it at once.
    if (into == &out.recording) out.recording.text.reserve(static_cast<size_t>(end_ - p_));
    return Value(1, into);
  }

  // At '{': each member's value read by member(key), which is at its start.
  template <typename Member>
  bool Object(int depth, Member member) {
    if (depth > kMaxDepth) return false;
    ++p_;
    Space();
    if (At('}')) {
      ++p_;
      return true;
    }
    for (;;) {
      if (!At('"')) return false;
      key_.clear();
      if (!String(&key_)) return false;
      Space();
      if (!At(':')) return false;
      ++p_;
      Space();
      if (!member(std::string(key_))) return false;
      Space();
      if (At('}')) {
        ++p_;
        return true;
      }
      if (!At(',')) return false;
      ++p_;
      Space();
    }
  }

  bool Array(int depth) {
    if (depth > kMaxDepth) return false;
    ++p_;
    Space();
    if (At(']')) {
      ++p_;
      return true;
    }
    for (;;) {
      if (!Value(depth, nullptr)) return false;
      Space();
      if (At(']')) {
        ++p_;
        return true;
      }
      if (!At(',')) return false;
      ++p_;
      Space();
    }
  }

  // Any value at p_, kept in `into` when that is not null; `depth` is the
  // nesting it is in.
  bool Value(int depth, BodyMember* into) {
    BodyMember ignored;
    BodyMember& v = into ? *into : ignored;
    if (p_ == end_) return false;
    switch (*p_) {
      case '"':
        v.kind = Kind::String;
        return String(into ? &v.text : nullptr);
      case '{':
        v.kind = Kind::Object;
        return Object(depth + 1, [&](const std::string&) { return Value(depth + 1, nullptr); });
      case '[':
        v.kind = Kind::Other;
        return Array(depth + 1);
      case 't':
        v.kind = Kind::Other;
        return Word("true");
      case 'f':
        v.kind = Kind::Other;
        return Word("false");
      case 'n':
        v.kind = Kind::Other;
        return Word("null");
      default:
        v.kind = Kind::Integer;
        return Integer(v.number);
    }
  }

  bool Word(std::string_view word) {
    if (static_cast<size_t>(end_ - p_) < word.size() || std::string_view(p_, word.size()) != word)
      return false;
    p_ += word.size();
    return true;
  }

  // A whole number: '-'? and 0 or digits not starting with 0. Fractions and
  // exponents are declined.
  bool Integer(int64_t& out) {
    const char* start = p_;
    if (At('-')) ++p_;
    const char* digits = p_;
    if (At('0')) {
      ++p_;
    } else {
      while (p_ < end_ && *p_ >= '0' && *p_ <= '9') ++p_;
    }
    if (p_ == digits || p_ - digits > kMaxDigits) return false;
    if (At('.') || At('e') || At('E')) return false;
    return std::from_chars(start, p_, out).ec == std::errc();
  }

  // At '"': the string's value appended to `out` when that is not null.
  bool String(std::string* out) {
    ++p_;
    const char* run = p_;
    for (;;) {
      p_ = SkipPlain(p_, end_);
      if (p_ == end_) return false;
      const auto c = static_cast<unsigned char>(*p_);
      if (c >= 0x80) {
        const int n = Utf8Sequence(p_, end_);
        if (n == 0) return false;
        p_ += n;
        continue;
      }
      if (out) out->append(run, p_);
      if (c == '"') {
        ++p_;
        return true;
      }
      if (c != '\\' || !Escape(out)) return false;  // else a control character
      run = p_;
    }
  }

  // At '\\': the escape's character appended to `out` when that is not null.
  bool Escape(std::string* out) {
    ++p_;
    if (p_ == end_) return false;
    const char c = *p_++;
    char plain = 0;
    switch (c) {
      case '"':
      case '\\':
      case '/':
        plain = c;
        break;
      case 'b':
        plain = '\b';
        break;
      case 'f':
        plain = '\f';
        break;
      case 'n':
        plain = '\n';
        break;
      case 'r':
        plain = '\r';
        break;
      case 't':
        plain = '\t';
        break;
      case 'u':
        break;
      default:
        return false;
    }
    if (c != 'u') {
      if (out) *out += plain;
      return true;
    }
    uint32_t cp = 0;
    if (!Hex4(cp) || (cp >= 0xDC00 && cp <= 0xDFFF)) return false;
    if (cp >= 0xD800 && cp <= 0xDBFF) {
      // A high surrogate takes a low one right after it.
      uint32_t low = 0;
      if (!Word("\\u") || !Hex4(low) || low < 0xDC00 || low > 0xDFFF) return false;
      cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
    }
    if (out) AppendUtf8(cp, *out);
    return true;
  }

  bool Hex4(uint32_t& out) {
    if (end_ - p_ < 4) return false;
    for (int i = 0; i < 4; ++i) {
      const char c = *p_++;
      const int digit = c >= '0' && c <= '9'   ? c - '0'
                        : c >= 'a' && c <= 'f' ? c - 'a' + 10
                        : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                               : -1;
      if (digit < 0) return false;
      out = out << 4 | static_cast<uint32_t>(digit);
    }
    return true;
  }
};

BodyMember MemberOf(nlohmann::json& doc, const char* key) {
  BodyMember m;
  const auto it = doc.find(key);
  if (it == doc.end()) return m;
  if (it->is_string()) {
    m.kind = Kind::String;
    m.text = std::move(it->get_ref<std::string&>());  // the recording: taken, not copied
  } else if (it->is_number_unsigned()) {
    m.kind = Kind::Integer;
    const auto n = it->get<uint64_t>();
    m.number = n > uint64_t{std::numeric_limits<int64_t>::max()}
                   ? std::numeric_limits<int64_t>::max()
                   : static_cast<int64_t>(n);
  } else if (it->is_number_integer()) {
    m.kind = Kind::Integer;
    m.number = it->get<int64_t>();
  } else {
    m.kind = it->is_object() ? Kind::Object : Kind::Other;
  }
  return m;
}

}  // namespace

bool ReadBodyQuickly(std::string_view body, BodyFields& out) {
  out = {};
  return QuickReader(body).Body(out);
}

bool ReadBodyWithNlohmann(std::string_view body, BodyFields& out) {
  out = {};
  // nlohmann's parser refuses ill-formed UTF-8 in strings as well.
  auto doc = nlohmann::json::parse(body, nullptr, false);
  if (doc.is_discarded()) return false;
  if (!doc.is_object()) return true;
  out.object = true;
  out.recording = MemberOf(doc, "recording");
  out.end_tick = MemberOf(doc, "end_tick");
  out.name = MemberOf(doc, "name");
  out.client = MemberOf(doc, "client");
  if (out.client.kind == Kind::Object) {
    nlohmann::json& client = doc["client"];
    out.version = MemberOf(client, "version");
    out.system = MemberOf(client, "system");
  }
  return true;
}
