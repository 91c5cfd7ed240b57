// A submission's body: the quick reader against nlohmann's parser, on the
// JSON a client sends and on the JSON that is easy to get wrong. Whatever the
// quick reader takes it must read as nlohmann does; what it leaves, the
// parser decides.
#include <gtest/gtest.h>

#include "server/submission_body.h"

namespace {

using Kind = BodyMember::Kind;

const std::string kClient = R"("client":{"version":"1.0.0","system":"linux"})";

// Both arguments go in as raw JSON text: recording_json brings its own quotes and end_tick is a
// string, so a case can put broken text in either place. With "05" for end_tick the body holds
// "end_tick":05 and is wrong in just that one spot.
std::string Body(const std::string& recording_json, const std::string& end_tick = "5000") {
  return R"({"recording":)" + recording_json + R"(,"end_tick":)" + end_tick + R"(,"name":"ACE",)" +
         kClient + "}";
}

// The two flags are separate because the quick reader may leave a good body to the parser, as it
// does with an end tick of 50.5. No row may have quick without json: that would let through a body
// the parser refuses.
struct Case {
  const char* what;
  std::string body;
  bool quick;  // the quick reader takes it
  bool json;   // nlohmann's parser takes it
};

TEST(SubmissionBody, TheQuickReaderReadsAsNlohmannOrLeavesItToIt) {
  // Some rows sit right at a border. 18446744073709551615 is 2^64 - 1 and still an integer to the
  // parser, one more is not, and the quick reader leaves both. 1e400 overflows a double, so even
  // the parser refuses it. Nine deep is the outer object and eight arrays. The raw NUL gives its
  // length, 5, since a plain literal would end at it.
  const std::vector<Case> cases = {
      {"a client's body", Body(R"("rules 1\nseed 7\n5000 end\n")"), true, true},
      {"every short escape", Body(R"("a\"b\\c\/d\be\ff\ng\rh\ti")"), true, true},
      {"\\u escapes, one of them NUL", Body(R"("\u0041\u00e9\u20AC\u0000")"), true, true},
      {"a surrogate pair", Body(R"("\ud83d\ude00")"), true, true},
      {"a lone high surrogate", Body(R"("\ud83d")"), false, false},
      {"a high surrogate before a letter", Body(R"("\ud83d\u0041")"), false, false},
      {"a lone low surrogate", Body(R"("\ude00")"), false, false},
      {"a short \\u", Body(R"("\u12")"), false, false},
      {"an unknown escape", Body(R"("\x41")"), false, false},
      {"UTF-8 of two, three and four bytes", Body("\"\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80\""), true,
       true},
      {"an overlong form", Body("\"\xc0\xaf\""), false, false},
      {"a surrogate in UTF-8", Body("\"\xed\xa0\x80\""), false, false},
      {"past U+10FFFF", Body("\"\xf4\x90\x80\x80\""), false, false},
      {"a cut sequence", Body("\"\xe2\x82\""), false, false},
      {"a lone continuation byte", Body("\"\x80\""), false, false},
      {"a raw control character", Body("\"a\x01z\""), false, false},
      {"a raw DEL", Body("\"a\x7fz\""), true, true},
      {"a raw NUL", Body(std::string("\"a\0z\"", 5)), false, false},
      {"the recording twice: the last counts", R"({"recording":"one","recording":"two"})", true,
       true},
      {"the client twice: the second replaces the first",
       R"({"client":{"version":"1"},"client":{"system":"x"}})", true, true},
      {"the client an object, then a string", R"({"client":{"version":"1"},"client":"x"})", true,
       true},
      {"a name written with an escape", R"({"rec\u006frding":"x","na\u006De":"ACE"})", true, true},
      {"other members of every kind",
       R"({"x":[1,-2,[],{},{"a":[true,false,null]}],"y":"","recording":"r"})", true, true},
      {"white space all round", " \t\r\n{ \"recording\" : \"r\" , \"end_tick\" : 7 }\n ", true,
       true},
      {"negative and zero end ticks", R"({"end_tick":-0,"name":-12})", true, true},
      {"a fraction", Body(R"("r")", "50.5"), false, true},
      {"an exponent", Body(R"("r")", "5e3"), false, true},
      {"an exponent past a double", R"({"x":1e400})", false, false},
      {"a number past 64 bits", Body(R"("r")", "18446744073709551616"), false, true},
      {"the largest unsigned", Body(R"("r")", "18446744073709551615"), false, true},
      {"a leading zero", Body(R"("r")", "05"), false, false},
      {"a minus alone", Body(R"("r")", "-"), false, false},
      {"a byte order mark", "\xef\xbb\xbf" + Body(R"("r")"), false, true},
      {"not an object", "[1, 2]", false, true},
      {"a trailing comma", R"({"recording":"r",})", false, false},
      {"a comma in an array's end", R"({"x":[1,]})", false, false},
      {"something after the object", R"({"recording":"r"} x)", false, false},
      {"two objects", R"({}{})", false, false},
      {"a literal cut short", R"({"x":tru})", false, false},
      {"a word after a number", R"({"x":1true})", false, false},
      {"a comment", R"({"x":1 /* no */})", false, false},
      {"an unclosed string", R"({"recording":"r)", false, false},
      {"nothing", "", false, false},
      {"nine deep", R"({"a":[[[[[[[[1]]]]]]]]})", false, true},
  };
  for (const Case& c : cases) {
    // Fresh for each case, so that a field left over from an earlier body can't make the two
    // readers seem to agree.
    BodyFields quick, parsed;
    EXPECT_EQ(ReadBodyQuickly(c.body, quick), c.quick) << c.what;
    EXPECT_EQ(ReadBodyWithNlohmann(c.body, parsed), c.json) << c.what;
    if (c.quick) {
      EXPECT_EQ(quick, parsed) << c.what;
    }
  }
}

// The table above only sets one reader against the other, so a mistake they shared would pass
// there. Here the decoded values are compared with literals.
TEST(SubmissionBody, ValuesAreDecoded) {
  BodyFields f;
  ASSERT_TRUE(ReadBodyQuickly(Body(R"("\ud83d\ude00\u00e9\n\u0000.")", "3600000"), f));
  // Nine bytes: four for the character of the surrogate pair, two for U+00E9, then the newline,
  // the NUL and the dot. The length is given because the NUL would otherwise end the string early.
  EXPECT_EQ(f.recording.text, std::string("\xf0\x9f\x98\x80\xc3\xa9\n\0.", 9));
  EXPECT_EQ(f.end_tick.kind, Kind::Integer);
  EXPECT_EQ(f.end_tick.number, 3600000);
  EXPECT_EQ(f.name.text, "ACE");
  EXPECT_EQ(f.client.kind, Kind::Object);
  EXPECT_EQ(f.version.text, "1.0.0");
  EXPECT_EQ(f.system.text, "linux");

  // The last of a name given twice; a client given again loses the first's members.
  ASSERT_TRUE(ReadBodyQuickly(R"({"recording":"one","client":{"version":"1"},"recording":"two",)"
                              R"("client":{"system":"x"}})",
                              f));
  EXPECT_EQ(f.recording.text, "two");
  // f still held version 1.0.0 from the read before, so this also shows that a new read clears
  // what an earlier one left.
  EXPECT_EQ(f.version.kind, Kind::Missing);
  EXPECT_EQ(f.system.text, "x");

  // Past 64 bits nlohmann keeps it as floating point, which is no integer.
  ASSERT_TRUE(ReadBodyWithNlohmann(Body(R"("r")", "18446744073709551616"), f));
  EXPECT_EQ(f.end_tick.kind, Kind::Other);
  ASSERT_TRUE(ReadBodyWithNlohmann(Body(R"("r")", "18446744073709551615"), f));
  // 2^64 - 1 does not fit the signed field and is held at its top instead of wrapping round to -1.
  EXPECT_EQ(f.end_tick.number, INT64_MAX);
}

// The reader passes plain bytes eight at a time: every other byte must stop
// it wherever it falls in a word of eight.
TEST(SubmissionBody, EscapesAndSequencesAreSeenAtEveryPlace) {
  // Leads of 0 to 16 move the tail through two whole words of eight and one byte more, so it meets
  // each offset at least twice whatever the text before it adds.
  for (size_t lead = 0; lead < 17; ++lead) {
    const std::string plain(lead, 'a');
    // The first three tails are readable and the last two, a control byte and 0xff, are not, so
    // both answers are tried at each lead.
    for (const std::string& tail :
         {std::string("\\n"), std::string("\xc3\xa9"), std::string("\\\""), std::string("\x01"),
          std::string("\xff")}) {
      const std::string body = Body("\"" + plain + tail + plain + "\"");
      BodyFields quick, parsed;
      const bool json = ReadBodyWithNlohmann(body, parsed);
      EXPECT_EQ(ReadBodyQuickly(body, quick), json) << lead << " then " << tail;
      if (json) {
        EXPECT_EQ(quick, parsed) << lead << " then " << tail;
      }
    }
  }
}

}  // namespace
