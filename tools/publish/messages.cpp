/*
 * Holds the text of every message the program shows, in Dutch, English and German, and writes it
 * out as the INI-style catalogue file. MeldingenCatalogus builds its list on the first call and
 * returns a reference to that same vector after that. MaakMeldingenBestand walks the list once per
 * section, ordering the entries by message group and then by language. The texts go into the file
 * exactly as written, with their %0, %s and // markers left for the program to expand.
 */
#include "messages.h"

#include <set>

namespace kelvaro::publish {

// Texts may hold "%0" (product name), "%s" (the message's first, second and third text in
// order) and "//" (line break). A plain percent sign must never appear: the program formats
// every text.
const std::vector<TMeldingTekst>& MeldingenCatalogus() {
  // A function-local static, so it is built on the first call, thread-safe under C++11, and alive
  // until the program ends, which keeps the returned reference valid. Each entry is the group, the
  // code, then the Dutch, English and German text.
  static const std::vector<TMeldingTekst> lijst = {
      // Group 0: general notices.
      {0, 0, "%s", "%s", "%s"},
      {0, 3,
       "Het bestand %s heeft niet het juiste formaat. // %0 leest het zo goed mogelijk.",
       "The file %s does not have the right format. // %0 reads it as well as it can.",
       "Die Datei %s hat nicht das richtige Format. // %0 liest sie so gut wie möglich."},
      {0, 6,
       "Druk nogmaals om alle gegevens van %0 te wissen. // Uw instellingen en eigen lodingen gaan "
       "verloren; %0 wordt daarna afgesloten.",
       "Press again to erase all data of %0. // Your settings and own soundings will be lost; %0 "
       "closes afterwards.",
       "Nochmals drücken, um alle Daten von %0 zu löschen. // Ihre Einstellungen und eigenen "
       "Lotungen gehen verloren; %0 wird danach beendet."},
      {0, 7,
       "Alle gegevens zijn gewist. %0 wordt nu afgesloten. // Bij de volgende start worden de "
       "gegevens opnieuw opgehaald.",
       "All data has been erased. %0 closes now. // The data is fetched again at the next start.",
       "Alle Daten wurden gelöscht. %0 wird jetzt beendet. // Beim nächsten Start werden die "
       "Daten neu geladen."},
      {0, 10,
       "Er is een nieuwe versie van %0 beschikbaar: %s",
       "A new version of %0 is available: %s",
       "Eine neue Version von %0 ist verfügbar: %s"},
      {0, 20,
       "Er is geen verbinding met de gegevensserver. // Controleer de internetverbinding en probeer "
       "het later opnieuw.",
       "There is no connection with the data server. // Check the internet connection and try "
       "again later.",
       "Keine Verbindung mit dem Datenserver. // Prüfen Sie die Internetverbindung und versuchen "
       "Sie es später erneut."},
      {0, 21,
       "De gegevensserver gaf een foutmelding; niet alles is bijgewerkt. // Probeer het later "
       "opnieuw.",
       "The data server answered with an error; not everything was updated. // Please try again "
       "later.",
       "Der Datenserver meldete einen Fehler; nicht alles wurde aktualisiert. // Bitte versuchen "
       "Sie es später erneut."},
      {0, 24,
       "Alle gegevens zijn bijgewerkt.",
       "All data is up to date.",
       "Alle Daten sind aktuell."},
      {0, 99, "%s", "%s", "%s"},

      // Group 2: data files.
      {2, 0,
       "Niet alle benodigde bestanden zijn aanwezig. // Ontbrekend bestand: %s // Is er wel "
       "internet-contact?",
       "Not all required files are present. // Missing file: %s // Is there internet access?",
       "Nicht alle erforderlichen Dateien sind vorhanden. // Datei %s fehlt. // Gibt es "
       "Internetzugang?"},
      {2, 1,
       "Het bestand %s kan niet geopend worden.",
       "The file %s cannot be opened.",
       "Die Datei %s kann nicht geöffnet werden."},
      {2, 2,
       "Het bestand %s is niet in orde. // %0 gebruikt de gegevens die het kan lezen.",
       "The file %s is not in order. // %0 uses the data it can read.",
       "Die Datei %s ist nicht in Ordnung. // %0 verwendet die lesbaren Daten."},
      {2, 3,
       "Het bestand %s bevat onjuiste gegevens. // Start %0 opnieuw om de gegevens opnieuw op te "
       "halen.",
       "The file %s holds incorrect data. // Start %0 again to fetch the data anew.",
       "Die Datei %s enthält fehlerhafte Daten. // Starten Sie %0 neu, um die Daten neu zu laden."},
      {2, 4,
       "%s is onbekend of heeft niet de juiste versie.",
       "%s is unknown or does not have the right version.",
       "%s ist unbekannt oder hat nicht die richtige Version."},
      {2, 5,
       "%s is niet het juiste soort bestand.",
       "%s is not the right kind of file.",
       "%s ist nicht die richtige Dateiart."},
      {2, 8,
       "De gegevensmap van %0 ontbreekt: %s",
       "The data folder of %0 is missing: %s",
       "Der Datenordner von %0 fehlt: %s"},

      // Group 3: notices of the main window about a derived location.
      {3, 1,
       "%s is een afgeleide locatie: het getij wordt berekend uit dat van %s. %s",
       "%s is a secondary port: its tide is computed from that of %s. %s",
       "%s ist ein abgeleiteter Ort: die Gezeit wird aus der von %s berechnet. %s"},
      {3, 2,
       "%s is afgeleid van %s; tijden en hoogten zijn benaderingen. %s",
       "%s is derived from %s; times and heights are approximations. %s",
       "%s ist von %s abgeleitet; Zeiten und Höhen sind Näherungen. %s"},

      // Group 4: levels and locations.
      {4, 0,
       "De actuele waterstanden (%s) konden niet verwerkt worden. // %0 toont het astronomische "
       "getij.",
       "The actual water levels (%s) could not be processed. // %0 shows the astronomical tide.",
       "Die aktuellen Wasserstände (%s) konnten nicht verarbeitet werden. // %0 zeigt die "
       "astronomische Gezeit."},
      {4, 10,
       "Let op bij %s: // %s",
       "Please note at %s: // %s",
       "Achtung bei %s: // %s"},

      // Group 5: About screen.
      {5, 1,
       "Demogegevens: de getijden, kaarten en stroomkaarten zijn illustratief en niet bedoeld "
       "voor navigatie.",
       "Demo data: the tides, maps and current charts are illustrative and not for navigation.",
       "Demodaten: Gezeiten, Karten und Stromkarten sind illustrativ und nicht zur Navigation "
       "bestimmt."},

      // Group 9: meteo page and current charts.
      {9, 11,
       "Het weerbericht wordt opgehaald ... // Een ogenblik geduld.",
       "The weather report is being fetched ... // One moment please.",
       "Der Wetterbericht wird geladen ... // Einen Moment bitte."},
      {9, 20,
       "De stroomkaart wordt opgehaald ...",
       "The current chart is being fetched ...",
       "Die Stromkarte wird geladen ..."},
      {9, 21,
       "Een andere stroomkaart is binnengekomen. // Kies het gebied opnieuw om hem te zien.",
       "Another current chart has arrived. // Choose the area again to see it.",
       "Eine andere Stromkarte ist eingetroffen. // Wählen Sie das Gebiet erneut, um sie zu sehen."},
  };
  return lijst;
}

// With the catalogue as it stands, this gives 6 groups times 3 languages, so 18 sections; a group
// added to the list gets its three sections with no other change.
std::string MaakMeldingenBestand() {
  std::string uit;
  std::set<int> groepen;
  // std::set keeps each group number once and in ascending order, which fixes the section order:
  // 0, 2, 3, 4, 5, 9.
  for (const auto& m : MeldingenCatalogus()) groepen.insert(m.Groep);
  bool eerste = true;
  for (int g : groepen) {
    // Languages are the inner loop, so a group's three sections stand together, with NL before EN
    // before DE.
    for (int taal = 0; taal < 3; ++taal) {
      // The index into codes matches the choice of text below: 0 is Dutch, 1 English, 2 German.
      static const char* codes[] = {"NL", "EN", "DE"};
      // A blank line separates sections, and the flag keeps one from standing before the first.
      if (!eerste) uit += "\n";
      eerste = false;
      // For example, group 2 in English gives the header [MsgGroup=2-EN].
      uit += "[MsgGroup=" + std::to_string(g) + "-" + codes[taal] + "]\n";
      // The demo note is an INI comment line starting with ';' and appears once, in the first
      // section, [MsgGroup=0-NL].
      if (g == 0 && taal == 0)
        uit += "; Kelvaro demo data, not for navigation. Generated by kelvaro-publish.\n";
      // The whole catalogue is scanned for every section, and entries keep their catalogue order
      // within it.
      for (const auto& m : MeldingenCatalogus()) {
        if (m.Groep != g) continue;
        const char* tekst = taal == 0 ? m.NL : taal == 1 ? m.EN : m.DE;
        // One key=value line per message, for example "24=All data is up to date." in the English
        // section of group 0.
        uit += std::to_string(m.Code) + "=" + tekst + "\n";
      }
    }
  }
  // Every section, the last one too, ends with a newline.
  return uit;
}

}  // namespace kelvaro::publish
