/*
 * Tests the name signatures of each sweep. SignaturePrompts takes a sweep, the listing name, the
 * file's own name and a size, and returns one prompt, with its text and threat, per match:
 * signatures are tried in table order, and a signature that is a run of letters gives one prompt
 * for every position where it appears. The cases pin each row at its limits of spelling, letter
 * case and size, the System sweep having none at all. Expected rebuilds the prompt text from its
 * pieces to compare letter for letter.
 */
#include "scan/name_signatures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "recording_ui.h"

namespace orvinta {
namespace {

using testing::Utf8;

// Threat names exactly as prompts carry them, the SpyLantem level note included after three
// spaces.
constexpr std::u16string_view kSpyLantem = u"Spy.Tool.SpyLantem.a.1   (уровень ПО - 1)";
constexpr std::u16string_view kSmallEs = u"Trojan.Par.Small.2.с.1";  // Cyrillic es
constexpr std::u16string_view kKakWorm = u"Worm.Email.VBS_KakWorm.6.a.1";
constexpr std::u16string_view kSasser = u"Worm.N.B.Sasser.2.a.1";
constexpr std::u16string_view kSmallK = u"Trojan.Par.Small.2.k.1";
constexpr std::u16string_view kKuang = u"Trojan.P.Kuang.2.a.1";
constexpr std::u16string_view kWarezov = u"Worm.EmailS,b.Warezov.11.r.1";
constexpr std::u16string_view kNimda = u"Worm.Email-N/S,@-A.Nimda.19.based.1";
constexpr std::u16string_view kWintrim = u"Trojan.Par.Wintrim.2.b.1";
constexpr std::u16string_view kSmallJ = u"Trojan.Par.Small.2.j.1";
constexpr std::u16string_view kSmallO = u"Trojan.Par.Small.2.o.1";

// The run of the Kuang signature, with a Cyrillic capital Es in front.
constexpr std::u16string_view kCyrillicRun = u"СutToDot";

// One case: the sweep, the name used as both listing and own name, the size, and the threats
// expected.
struct SignatureCase {
  Sweep sweep;
  std::u16string name;
  std::uint64_t size;
  std::vector<std::u16string_view> threats;  // in the order the prompts come
};

// A signature prompt, from its pieces as the user reads them: the folder as each sweep
// names it, the name, "  возможно   ", the threat and ". Удалить?".
std::u16string Expected(Sweep sweep, std::u16string_view name, std::u16string_view threat) {
  // Indexed by the sweep's enumerator value, so the entries must stay in the order kSystem32,
  // kTemp, kWindows, kSystem.
  constexpr std::u16string_view kFolders[] = {u"C:\\Windows\\System32\\", u"C:\\Windows\\Temp\\",
                                              u"C:\\Windows\\", u""};
  std::u16string text(kFolders[static_cast<std::size_t>(sweep)]);
  text += name;
  text += u"  возможно   ";
  text += threat;
  text += u". Удалить?";
  return text;
}

// Replaces every Cyrillic capital Es with a Latin C, to show that signatures compare exact code
// units and a look-alike letter does not match.
std::u16string WithLatinC(std::u16string name) {
  for (char16_t& c : name) {
    if (c == kCyrillicRun[0]) c = u'C';
  }
  return name;
}

TEST(NameSignaturesTest, EachRowHoldsAtItsLimitsAndInTableOrder) {
  // The Kuang run in a string, so cases can embed, cut and repeat it.
  const std::u16string run(kCyrillicRun);
  // clang-format off
  const SignatureCase cases[] = {
      // system32
      {Sweep::kSystem32, u"ketafmon.dll", 0, {kSpyLantem}},
      {Sweep::kSystem32, u"ketaf", 0, {kSpyLantem}},
      {Sweep::kSystem32, u"keta", 0, {}},
      {Sweep::kSystem32, u"q.exe", 0, {kSmallEs}},
      {Sweep::kSystem32, u"Q.exe", 0, {}},
      {Sweep::kSystem32, u"qwertq.exe", 0, {kSmallEs}},
      {Sweep::kSystem32, u"qwert.exe", 0, {}},
      {Sweep::kSystem32, u"z.dll", 0, {kSmallEs}},
      {Sweep::kSystem32, u"zlibz.DLL", 0, {}},
      {Sweep::kSystem32, u"help.hta", 4096, {}},
      {Sweep::kSystem32, u"help.hta", 4097, {kKakWorm}},
      {Sweep::kSystem32, u"help.HTA", 5000, {}},
      {Sweep::kSystem32, u"_up.exe", 0, {kSasser}},
      {Sweep::kSystem32, u"abc_up.exe", 0, {kSasser}},
      {Sweep::kSystem32, u"abcup.exe", 0, {}},
      {Sweep::kSystem32, u"qvxgamet1.exe", 11000, {}},
      {Sweep::kSystem32, u"qvxgamet1.exe", 11001, {kSmallK}},
      {Sweep::kSystem32, u"qvxgametq.exe", 11001, {kSmallEs, kSmallK}},
      {Sweep::kSystem32, u"qvxgametq.exe", 11000, {kSmallEs}},
      {Sweep::kSystem32, u"x" + run + u".dll", 0, {kKuang}},
      {Sweep::kSystem32, WithLatinC(u"x" + run + u".dll"), 0, {}},
      {Sweep::kSystem32, run, 0, {kKuang}},
      {Sweep::kSystem32, run.substr(0, 7), 0, {}},
      {Sweep::kSystem32, run + u"-" + run, 0, {kKuang, kKuang}},
      {Sweep::kSystem32, u"mscmippr.dll", 0, {kWarezov}},
      {Sweep::kSystem32, u"mscmipprmscmippr", 0, {kWarezov, kWarezov}},
      {Sweep::kSystem32, u"a_mscmippr", 0, {kWarezov}},
      {Sweep::kSystem32, u"MSCMIPPR.dll", 0, {}},
      // Kuang is tried over every position before Warezov starts.
      {Sweep::kSystem32, u"mscmippr" + run + u"mscmippr", 0, {kKuang, kWarezov, kWarezov}},
      {Sweep::kSystem32, u"ketaf_up.exe", 0, {kSpyLantem, kSasser}},
      // temp
      {Sweep::kTemp, u"ma1.tmp.exe", 0, {kNimda}},
      {Sweep::kTemp, u"ma.tmp.EXE", 0, {}},
      {Sweep::kTemp, u"mep1.tmp", 0, {kNimda}},
      {Sweep::kTemp, u"mep1.tmp.exe", 0, {}},
      {Sweep::kTemp, u"qvxt1.game", 11000, {}},
      {Sweep::kTemp, u"qvxt1.game", 11001, {kSmallK}},
      {Sweep::kTemp, u"q.exe", 0, {}},
      // Windows
      {Sweep::kWindows, u"tmlpcert2005.", 11000, {}},
      {Sweep::kWindows, u"tmlpcert2005.", 11001, {kWintrim}},
      {Sweep::kWindows, u"tmlpcert2005.anything", 11001, {kWintrim}},
      {Sweep::kWindows, u"tmlpcert2005", 11001, {}},
      {Sweep::kWindows, u"tool1.exe", 11000, {}},
      {Sweep::kWindows, u"tool1.exe", 11001, {kSmallJ}},
      {Sweep::kWindows, u"retadpu.exe", 0, {kSmallO}},
      {Sweep::kWindows, u"retadpu1.exe", 0, {kSmallO}},
      {Sweep::kWindows, u"retadpu.com", 0, {}},
      {Sweep::kWindows, u"ma1.tmp.exe", 0, {}},
      {Sweep::kWindows, u"mscmippr.dll", 0, {}},
      // system: no signatures at all
      {Sweep::kSystem, u"q.exe", 0, {}},
      {Sweep::kSystem, u"help.hta", 5000, {}},
      {Sweep::kSystem, u"retadpu.exe", 0, {}},
      {Sweep::kSystem, u"mscmippr.dll", 0, {}},
      {Sweep::kSystem, u"tmlpcert2005.x", 20000, {}},
  };
  // clang-format on
  for (const SignatureCase& c : cases) {
    // Sweeps are printed from 1, as in the heuristics tests.
    SCOPED_TRACE("sweep " + std::to_string(static_cast<int>(c.sweep) + 1) + ", name \"" +
                 Utf8(c.name) + "\", size " + std::to_string(c.size));
    std::vector<std::string> expected;
    for (std::u16string_view threat : c.threats) {
      expected.push_back(Utf8(Expected(c.sweep, c.name, threat)));
    }
    std::vector<std::string> actual;
    std::vector<std::string> threats;
    // Texts and threats are collected separately, so a wrong threat with the right text still
    // fails.
    for (const PromptText& prompt : SignaturePrompts(c.sweep, c.name, c.name, c.size)) {
      actual.push_back(Utf8(prompt.text));
      threats.push_back(Utf8(prompt.threat));
    }
    // Comparing whole vectors checks the number of prompts and their order, not just their
    // content.
    EXPECT_EQ(actual, expected);
    std::vector<std::string> expected_threats;
    for (std::u16string_view threat : c.threats) expected_threats.push_back(Utf8(threat));
    EXPECT_EQ(threats, expected_threats);
  }
}

// A single KakWorm hit in System32: the threat sits between "  возможно   " and the closing
// question, with no level note.
TEST(NameSignaturesTest, PromptTextOfTheTypicalEvent) {
  constexpr std::u16string_view kTypicalPrompt =
      u"C:\\Windows\\System32\\help.hta  возможно   Worm.Email.VBS_KakWorm.6.a.1. Удалить?";
  const PromptText prompt =
      SignaturePrompts(Sweep::kSystem32, u"help.hta", u"help.hta", 5000).at(0);
  EXPECT_EQ(Utf8(prompt.text), Utf8(kTypicalPrompt));
  EXPECT_EQ(Utf8(prompt.threat), "Worm.Email.VBS_KakWorm.6.a.1");
}

TEST(NameSignaturesTest, LookAlikeLettersAreTheCyrillicOnes) {
  // Pins the look-alike letters to their Cyrillic code points, so the constants above cannot
  // silently turn Latin.
  EXPECT_EQ(kSmallEs[19], u'\u0441');
  EXPECT_EQ(kCyrillicRun[0], u'\u0421');
  // The all-Latin threat name stays Latin.
  for (char16_t c : kSmallK) EXPECT_LT(c, 0x80);
}

TEST(NameSignaturesTest, RunPositionsAreBoundedByTheFileName) {
  // The file's own name bounds the positions tried; the listing name is what is compared.
  EXPECT_EQ(SignaturePrompts(Sweep::kSystem32, u"xmscmippr", u"x", 0).size(), 0u);
  EXPECT_EQ(SignaturePrompts(Sweep::kSystem32, u"xmscmippr", u"xy", 0).size(), 1u);
}

}  // namespace
}  // namespace orvinta
