/*
 * Tests the message layer. Covered are filling placeholders and breaking lines at "//", looking up
 * texts in the catalogue file by group, code and language, the built-in fallbacks, and showing
 * texts through the platform dialog. Also covered are handing errors from a worker thread to the
 * UI thread, stderr when no dialog exists, the HTML message file, error reports, the platform
 * service, and reporting outcomes to an installable receiver. The hooks are process-wide, so the
 * fixture resets all of them in both SetUp and TearDown, and its TijdelijkeMap member places the
 * catalogue in the data directory.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/platform.h"
#include "core/platform_console.h"
#include "core/svc_uitkomst.h"
#include "core/svc_utilities.h"
#include "tijdelijke_map.h"

using namespace kelvaro;

namespace {

class Meldingen : public ::testing::Test {
 protected:
  void SetUp() override {
    dialoog = std::make_shared<TRecordingMessageDialog>();
    Platform::SetMessageDialog(dialoog);
    Platform::SetUiThread(nullptr);
    ZetHuidigeTaalIndex(0);
    ZetProgramParameters(std::vector<std::string>{});
    ZetProgramContextHook(nullptr);
    ZetReportErrorSender(nullptr);
    ZetUitkomstOntvanger(nullptr);
  }
  void TearDown() override {
    ZetUitkomstOntvanger(nullptr);
    Platform::SetMessageDialog(nullptr);
    Platform::SetUiThread(nullptr);
    Platform::SetService(nullptr);
    ZetHuidigeTaalIndex(0);
    ZetProgramContextHook(nullptr);
    ZetReportErrorSender(nullptr);
    ZetProgramParameters(std::vector<std::string>{});
  }
  test::TijdelijkeMap map;
  std::shared_ptr<TRecordingMessageDialog> dialoog;
};

}  // namespace

TEST(VulMeldingIn, FillsOnlyStringPlaceholdersAndNeverReadsBeyondTheThreeTexts) {
  struct Geval {
    const char* tekst;
    const char* verwacht;
  };
  // Only %s and %S are filled, with the three texts in order; %S takes the first. Other
  // conversions are copied literally, %% gives %, and a lone % stays. Widths and the '-' flag pad,
  // and a precision cuts. %N:s picks text N counted from 0, so %2:s is the third. %0 is the
  // product name. A width of at most three digits pads, while a four-digit one is left literal. A
  // %s beyond the third text adds nothing.
  const Geval gevallen[] = {
      {"%s en %s en %s", "een en twee en drie"},
      {"%n%n%s%s%s%s%x%p%1$s", "%n%neentweedrie%x%p%1$s"},
      {"%", "%"},
      {"100%", "100%"},
      {"100%%", "100%"},
      {"%%s", "%s"},
      {"%d %i %f %u", "%d %i %f %u"},
      {"%S", "een"},
      {"[%5s][%-5s]", "[  een][twee ]"},
      {"%.2s", "ee"},
      {"%2:s %1:s %9:s|", "drie twee |"},
      {"%0 %s", "Kelvaro een"},
      {"%999s", nullptr},  // width capped at three digits: padded, no crash
      {"%9999s", "%9999s"},
      {"%s%s%s%s%s%s%s%s", "eentweedrie"},
      {"", ""},
  };
  for (const auto& g : gevallen) {
    std::string uit = VulMeldingIn(g.tekst, "een", "twee", "drie");
    // A case without an expected text is checked only on its length.
    if (g.verwacht)
      EXPECT_EQ(uit, g.verwacht) << g.tekst;
    else
      EXPECT_EQ(uit.size(), 999u) << g.tekst;
  }
  // Precision counts characters, not bytes.
  EXPECT_EQ(VulMeldingIn("%.1s|%3s|", "\xC3\xA9" "a", "\xC3\xA9", ""), "\xC3\xA9|  \xC3\xA9|");
  // Inserted texts are not scanned again.
  EXPECT_EQ(VulMeldingIn("%s %s", "%s%0", "x", ""), "%s%0 x");
}

TEST(VervangScheidingen, DoubleSlashWithSurroundingWhiteSpaceBecomesLineBreak) {
  // A "//" with any whitespace around it, including tabs and newlines, becomes one CRLF; each
  // separator gives its own break. A single slash stays.
  EXPECT_EQ(VervangScheidingen("a // b"), "a\r\nb");
  EXPECT_EQ(VervangScheidingen("a//b"), "a\r\nb");
  EXPECT_EQ(VervangScheidingen("a \t//\n  b"), "a\r\nb");
  EXPECT_EQ(VervangScheidingen("a // // b"), "a\r\n\r\nb");
  EXPECT_EQ(VervangScheidingen("a//"), "a\r\n");
  EXPECT_EQ(VervangScheidingen("geen scheiding / hier"), "geen scheiding / hier");
}

TEST_F(Meldingen, CatalogueTextGetsProductNameTextsAndLineBreaks) {
  // The catalogue starts with a UTF-8 byte order mark and has a section per group and language; %0
  // and "//" are filled as above.
  map.Schrijf("Kelvaro.kms",
              "\xEF\xBB\xBF[MsgGroup=2-NL]\r\n1=%0 mist het bestand %s // Probeer het later.\r\n"
              "[MsgGroup=2-EN]\r\n1=%0 misses %s // Try later.\r\n");
  EXPECT_EQ(MeldingTekst(2, 1, "map.png"), "Kelvaro mist het bestand map.png\r\nProbeer het later.");
  ZetHuidigeTaalIndex(1);
  EXPECT_EQ(MeldingTekst(2, 1, "map.png"), "Kelvaro misses map.png\r\nTry later.");
  ZetHuidigeTaalIndex(2);  // no German section: the default text
  // The fallback joins a header word in the current language, the catalogue path and all three
  // texts with CRLF, empty texts included, which explains the trailing breaks.
  EXPECT_EQ(MeldingTekst(2, 1, "a"),
            "Meldung: 2, 1\r\n" + map.In("Kelvaro.kms") + "\r\na\r\n\r\n");
  // A missing text only comes back as text, and no dialog is shown.
  EXPECT_TRUE(dialoog->Meldingen().empty());
}

TEST_F(Meldingen, MissingKeyNamesGroupCodePathAndTexts) {
  map.Schrijf("Kelvaro.kms", "[MsgGroup=2-NL]\n1=x\n");
  EXPECT_EQ(MeldingTekst(2, 99, "s1", "s2", "s3"),
            "Melding: 2, 99\r\n" + map.In("Kelvaro.kms") + "\r\ns1\r\ns2\r\ns3");
}

TEST_F(Meldingen, WithoutCatalogueOnlyTheBuiltInMissingFileText) {
  // Without a catalogue, every code gives an empty text except group 2, code 0, which has a
  // built-in text in each language.
  EXPECT_EQ(MeldingTekst(3, 1, "a", "b", "c"), "");
  EXPECT_EQ(MeldingTekst(2, 0, "getijdata.kvz"),
            "Niet alle benodigde bestanden zijn aanwezig.\r\nOntbrekend bestand: getijdata.kvz\r\n"
            "Is er wel internet-contact?");
  ZetHuidigeTaalIndex(1);
  EXPECT_EQ(MeldingTekst(2, 0, "X"),
            "Not all required files are present. Missing file: X\r\nIs there internet access?");
  ZetHuidigeTaalIndex(2);
  EXPECT_EQ(MeldingTekst(2, 0, "X"),
            "Nicht alle erforderlichen Dateien sind vorhanden.\r\nDatei X fehlt.\r\nGibt es "
            "Internetzugang?");
}

TEST_F(Meldingen, CatalogueNotInUtf8IsNoticedAndReadAsWindows1252) {
  // A catalogue that is not UTF-8 is read as Windows-1252 and converted. One non-modal,
  // informative notice says so.
  map.Schrijf("Kelvaro.kms", "[MsgGroup=0-NL]\r\n5=Caf\xE9 %s\r\n");
  EXPECT_EQ(MeldingTekst(0, 5, "open"), "Caf\xC3\xA9 open");
  auto m = dialoog->Meldingen();
  ASSERT_EQ(m.size(), 1u);
  EXPECT_EQ(m[0].tekst, "Kelvaro.kms heeft niet het juiste format");
  EXPECT_EQ(m[0].ernst, msInformative);
  EXPECT_FALSE(m[0].modaal);
}

TEST_F(Meldingen, HostileCatalogueTextsAreHarmless) {
  // Conversions other than %s stay literal. With one text given, %s%s%s%s yields only that text.
  map.Schrijf("Kelvaro.kms",
              "[MsgGroup=0-NL]\n1=%n%n%s%s%s%s%x%p%1$s\n2=%\n3=100%\n4=%*s%.*s%ls%hhn\n");
  EXPECT_EQ(MeldingTekst(0, 1, "a"), "%n%na%x%p%1$s");
  EXPECT_EQ(MeldingTekst(0, 2), "%");
  EXPECT_EQ(MeldingTekst(0, 3), "100%");
  EXPECT_EQ(MeldingTekst(0, 4, "a"), "%*s%.*s%ls%hhn");
}

TEST_F(Meldingen, GiveMessageOnTheUiThreadShowsAndTerminationEndsTheProgram) {
  map.Schrijf("Kelvaro.kms", "[MsgGroup=0-NL]\n0=%s\n[MsgGroup=2-NL]\n3=Bestand %s is stuk\n");
  std::vector<std::string> context;
  // The context hook records the group and code of a message.
  ZetProgramContextHook([&](const std::string& s) { context.push_back(s); });

  GiveTextMessage("hallo", msWarning);
  // A termination is shown modally and then ended through the dialog. Only GiveMessage reports
  // context, not GiveTextMessage.
  GiveMessage(2, 3, msTermination, "A.kvnt");
  auto m = dialoog->Meldingen();
  ASSERT_EQ(m.size(), 2u);
  EXPECT_EQ(m[0].tekst, "hallo");
  EXPECT_FALSE(m[0].modaal);
  EXPECT_EQ(m[1].tekst, "Bestand A.kvnt is stuk");
  EXPECT_TRUE(m[1].modaal);
  EXPECT_EQ(dialoog->AantalEindes(), 1);
  EXPECT_EQ(context, (std::vector<std::string>{"Message: 2, 3"}));
}

TEST_F(Meldingen, EmptyTextIsShownToo) {
  // Even an unknown code without a catalogue shows a dialog, with an empty text.
  GiveMessage(7, 7, msInformative);
  auto m = dialoog->Meldingen();
  ASSERT_EQ(m.size(), 1u);
  EXPECT_EQ(m[0].tekst, "");
}

TEST_F(Meldingen, WorkerThreadHandsErrorsToTheUiThreadAndDropsNotices) {
  map.Schrijf("Kelvaro.kms", "[MsgGroup=0-NL]\n0=%s\n");
  // The default-constructed UI thread queues work until it is processed.
  auto ui = std::make_shared<TConsoleUiThread>();
  Platform::SetUiThread(ui);
  std::atomic<bool> klaar{false};
  std::thread::id getoondOp;
  // This dialog records which thread showed the message.
  struct Dialoog : TRecordingMessageDialog {
    std::thread::id* op;
    void ShowNonModal(const std::string& t, TMessageSeverity e) override {
      *op = std::this_thread::get_id();
      TRecordingMessageDialog::ShowNonModal(t, e);
    }
  };
  auto d = std::make_shared<Dialoog>();
  d->op = &getoondOp;
  Platform::SetMessageDialog(d);

  std::thread werker([&] {
    // From a worker thread, notices and warnings are dropped. The error is handed to the UI
    // thread, and the worker waits for it.
    GiveTextMessage("informatie", msInformative);
    GiveTextMessage("waarschuwing", msWarning);
    GiveTextMessage("fout", msError);  // waits for the UI thread
    klaar = true;
  });
  while (!klaar) ui->WachtEnVerwerk(10);
  werker.join();
  auto m = d->Meldingen();
  ASSERT_EQ(m.size(), 1u);
  EXPECT_EQ(m[0].tekst, "fout");
  // The error was shown on the test thread, which processed the queue.
  EXPECT_EQ(getoondOp, std::this_thread::get_id());
}

TEST_F(Meldingen, DirectUiThreadRunsTheStepOnTheCaller) {
  map.Schrijf("Kelvaro.kms", "[MsgGroup=0-NL]\n0=%s\n");
  // The UI thread built with true runs the step on the calling thread, so the message is shown
  // before join returns.
  Platform::SetUiThread(std::make_shared<TConsoleUiThread>(true));
  std::thread([] { GiveTextMessage("fout", msError); }).join();
  ASSERT_EQ(dialoog->Meldingen().size(), 1u);
}

TEST_F(Meldingen, WithoutDialogTheTextGoesToStderr) {
  Platform::SetMessageDialog(nullptr);
  testing::internal::CaptureStderr();
  // Without a dialog even a termination only writes to stderr, and the test keeps running.
  ToonMelding("zie stderr", msTermination);  // no dialog: shown on stderr, program goes on
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("zie stderr"), std::string::npos);
}

TEST_F(Meldingen, MessageHtmlHasLineBreaksAsBr) {
  map.Schrijf("Kelvaro.kms", "[MsgGroup=0-NL]\n99=Nieuws: %s // Tweede regel\n");
  // The text goes to message.html in the data directory, with each line break written as <br/>.
  ASSERT_TRUE(SchrijfMeldingHtml(0, 99, "storm"));
  EXPECT_EQ(map.Lees("message.html"), "Nieuws: storm<br/>Tweede regel");
}

TEST_F(Meldingen, ErrorReportsGoToTheInstalledSenderOutsideTestMode) {
  std::vector<std::string> verzonden;
  // Without a sender nothing happens. In test mode (/test) reports are not sent either.
  StartReportError("e", "c");  // no sender: nothing
  ZetReportErrorSender([&](const std::string& e, const std::string& c) { verzonden.push_back(e + "|" + c); });
  StartReportError("fout", "context");
  ZetProgramParameters(std::vector<std::string>{"/test"});
  StartReportError("niet", "in testmodus");
  EXPECT_EQ(verzonden, (std::vector<std::string>{"fout|context"}));
}

namespace {
// A fake service that records every address it is asked to open.
struct NepService : IVarnoxPlatformService {
  std::vector<std::string> geopend;
  std::string GetDeviceTypeName(int) override { return ""; }
  std::string GetModel() override { return "model-x"; }
  std::string GetOSName() override { return "Nep"; }
  std::string GetParamValue(void*, const std::string&) override { return ""; }
  void LaunchBrowser(const std::string& url) override { geopend.push_back(url); }
};
}  // namespace

TEST_F(Meldingen, OpenUrlAndModelGoThroughThePlatformService) {
  // Without a service the model is empty and opening an address does nothing.
  EXPECT_EQ(ApparaatModel(), "");
  OpenUrl("https://example.org");  // no service: nothing happens
  auto s = std::make_shared<NepService>();
  Platform::SetService(s);
  EXPECT_TRUE(NetwerkBeschikbaar());
  OpenUrl("https://example.org");
  EXPECT_EQ(s->geopend, (std::vector<std::string>{"https://example.org"}));
  EXPECT_EQ(ApparaatModel(), "model-x");
}

TEST_F(Meldingen, AnOutcomeGoesToTheEdgesReceiverAndWithoutOneToStderrOnly) {
  map.Schrijf("Kelvaro.kms", "[MsgGroup=2-NL]\n3=Bestand %s is stuk\n[MsgGroup=4-NL]\n10=Let op bij %s: %s\n");
  // An outcome carries a catalogue reason, a gravity and the texts for its placeholders.
  const TUitkomst stuk{melding::BestandBeschadigd, msTermination, "A.kvnt"};

  // No receiver: a line with text and gravity; nothing shown, nothing ended.
  testing::internal::CaptureStderr();
  MeldUitkomst(stuk);
  // Without a receiver, the line is the gravity in brackets followed by the filled text.
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "[afbreken] Bestand A.kvnt is stuk\n");
  EXPECT_TRUE(dialoog->Meldingen().empty());
  EXPECT_EQ(dialoog->AantalEindes(), 0);

  // The edge's own receiver sees the outcome as reported.
  std::vector<TUitkomst> ontvangen;
  // The receiver gets the outcome as reported: here group 4, code 10 and both texts.
  ZetUitkomstOntvanger([&](const TUitkomst& u) { ontvangen.push_back(u); });
  MeldUitkomst({melding::LetOpBij, msInformative, "Zwarte Haan", "droog"});
  ASSERT_EQ(ontvangen.size(), 1u);
  EXPECT_EQ(ontvangen[0].Reden.Groep, 4);
  EXPECT_EQ(ontvangen[0].Reden.Code, 10);
  EXPECT_EQ(ontvangen[0].Tweede, "droog");
  EXPECT_TRUE(dialoog->Meldingen().empty());

  // ToonUitkomst shows it as the catalogue's message: a termination ends the program.
  ZetUitkomstOntvanger(ToonUitkomst);
  MeldUitkomst({melding::LetOpBij, msInformative, "Zwarte Haan", "droog"});
  MeldUitkomst(stuk);
  const auto m = dialoog->Meldingen();
  ASSERT_EQ(m.size(), 2u);
  EXPECT_EQ(m[0].tekst, "Let op bij Zwarte Haan: droog");
  EXPECT_EQ(m[0].ernst, msInformative);
  EXPECT_FALSE(m[0].modaal);
  EXPECT_EQ(m[1].tekst, "Bestand A.kvnt is stuk");
  EXPECT_EQ(m[1].ernst, msTermination);
  EXPECT_EQ(dialoog->AantalEindes(), 1);
}
