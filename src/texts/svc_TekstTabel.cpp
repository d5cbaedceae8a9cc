/*
 * Builds the user-text tables of the three languages from one list of rows. Each row of kRegels
 * pairs a member pointer into TTeksten with that member's name and its Dutch, English and German
 * wordings. BouwTeksten walks the rows and stores the wording of the chosen language through each
 * pointer, then fills the two fixed-size area name lists from their own three-column tables, and
 * last composes a few entries out of wordings it has just stored. The language index is 0 for
 * Dutch, 1 for English and 2 for German throughout, and an unknown index falls back to English.
 * Tabellen() in svc_MultiLangText.cpp calls BouwTeksten once per language and keeps the three
 * results for the whole run, while TekstRegels hands out the raw rows and their count.
 */
#include "texts/svc_TekstTabel.h"

#include <iterator>

namespace kelvaro {

namespace {

// One argument gives both the member pointer and, through the # operator, the member name as a
// string literal, so the two cannot drift apart. A row naming something that is not a member of
// TTeksten stops the build instead of failing at run time. The three wording arguments are passed
// on in the order Dutch, English, German, which is the order Kies chooses from.
#define R(veld, nl, en, de) {&TTeksten::veld, #veld, nl, en, de}

// BouwTeksten applies the rows in array order, so if one member appeared in two rows the later
// wording would win. Wordings with printf-style conversions (%s, %d) carry the same ones in the
// same order in all three languages: CmBij has two %s in each, UpdateElkeUur one %d in each. Keep
// that match when changing one language's wording, so the same arguments fit each language.
// Adjacent string literals join into one wording, and "\r\n" in the help texts is a literal line
// break. Several rows share a wording ("Gebied", "Bruggen") because each fills its own member.
const TTekstRegel kRegels[] = {
    // Texts that carry behaviour.
    R(Computer, "computer", "computer", "Rechner"),
    R(BestandenOntbreken,
      "Niet alle benodigde bestanden zijn aanwezig. // Ontbrekend bestand: %s // Is er wel internet-contact?",
      "Not all required files are present. Missing file: %s // Is there internet access?",
      "Nicht alle erforderlichen Dateien sind vorhanden. // Datei %s fehlt.// Gibt es Internetzugang?"),
    R(BestandenOntbrekenStart,
      "Niet alle benodigde bestanden zijn aanwezig. // Ontbrekend bestand: %s // Is er wel internet-contact?",
      "Not all required files are present.// Missing file: %s// Is there internet access?",
      "Erforderlichen Datei nicht vorhanden: %s // Gibt es Internetzugang?"),
    R(GetijUpdateMislukt, "De getijdata konden niet worden bijgewerkt: %s // De aanwezige getijdata worden gebruikt.",
      "The tide data could not be updated: %s // The tide data already present are used.",
      "Die Gezeitendaten konnten nicht aktualisiert werden: %s // Die vorhandenen Gezeitendaten werden verwendet."),
    R(GetijNietOpgehaald, "De getijdata konden niet worden opgehaald: %s", "The tide data could not be fetched: %s",
      "Die Gezeitendaten konnten nicht abgerufen werden: %s"),
    R(InfoNietGebruikt, "Het infobestand van de gegevensserver is niet gebruikt: %s",
      "The data server's info file was not used: %s", "Die Infodatei des Datenservers wurde nicht verwendet: %s"),
    R(DataMapInGebruik, "Kelvaro draait al met de gegevensmap %s", "Kelvaro already runs with the data folder %s",
      "Kelvaro läuft bereits mit dem Datenordner %s"),
    R(MeerInformatie, "Meer informatie: ", "More information: ", "Weitere Informationen: "),
    R(Melding, "Melding", "Message", "Meldung"),
    R(Nu, "Nu", "Now", "Jetzt"),
    R(NapNaam, "NAP", "MSL", "NHN"),
    R(LatNaam, "ALAT", "ALAT", "SKN"),
    R(KeuzeNap, "NAP", "MSL  (NAP)", "NHN  (NAP)"),
    R(KeuzeLat, "ALAT", "ALAT", "SKN  (ALAT)"),
    R(Doodtij, "doodtij", "neap", "Nipptide"),
    R(Springtij, "springtij", "spring", "Springtide"),
    R(HW, "HW", "HW", "HW"),
    R(LW, "LW", "LW", "NW"),
    R(NabijVoorvoegsel, "Nabij ", "Near ", "Nahe "),
    R(DagenVoor, "dagen voor", "days before", "Tage vor"),
    R(DagenNa, "dagen na", "days after", "Tage nach"),
    R(EenDagVoor, "1 dag voor", "1 day before", "1 Tag vor"),
    R(EenDagNa, "1 dag na", "1 day after", "1 Tag nach"),
    R(UurVoor, " uur voor", " hours before", " Stunden vor"),
    R(UurNa, " uur na", " hours after", " Stunden nach"),
    R(EenUurVoor, "1 uur voor", "1 hour before", "1 Stunde vor"),
    R(EenUurNa, "1 uur na", "1 hour after", "1 Stunde nach"),
    R(GeenHwBekendVoor, "Geen HW bekend voor", "No HW known for", "Kein HW bekannt für"),
    R(UurSluiten, " uur)", ")", " Uhr)"),
    R(NietBeschikbaar, "niet beschikbaar", "not available", "nicht verfügbar"),
    R(NietOntvangen, "niet ontvangen", "not received", "nicht erhalten"),
    R(Verwachting, "verwachting", "expected", "erwartet"),
    R(VerwachtingenVan, "Verwachtingen van ", "Expected levels for ", "Erwartete Wasserstand für "),
    R(MetVerhoging, "met verhoging", "increased", "mit Erhöhung"),
    R(MetVerlaging, "met verlaging", "with reduction", "mit Abnahme"),
    R(HuidigTijdstip, "Huidig tijdstip", "Now", "Jetzt"),
    R(Huidige, "Huidige", "Current", "Aktuelle"),
    R(Diepte, "diepte", "depth", "Tiefe"),
    R(CmBij, "%s cm bij %s", "%s cm at %s", "%s cm bei %s"),
    R(DiepteKolom, "Diepte (cm bij %s)", "Sounding (cm at %s)", "Tiefe (cm bei %s)"),
    R(MeldAfwijkendeDiepte, "Afwijkende diepte? Meld dit bij:", "Sounding not correct? Report at:",
      "Abweichende Tiefe? Melden an:"),
    R(Hoogte, "hoogte", "height", "Höhe"),
    R(Brughoogte, "brughoogte", "bridge height", "Brückenhöhe"),
    R(Gelijktijdig, "gelijktijdig", "concurrent", "gleichzeitig"),
    R(Later, "later", "later", "später"),
    R(Eerder, "eerder", "before", "früher"),
    R(Getijdestation, "Getijdestation", "Standard Port", "Gezeitenort"),
    R(AfgeleideLocatie, "Afgeleide locatie", "Secundary Port", "Abgeleiteter Gezeitenort"),
    R(Vaarweg, "Vaarweg", "Fairway", "Fahrweg"),
    R(Vaarwegen, "Vaarwegen", "Fairways", "Fahrwege"),
    R(Brug, "Brug", "Bridge", "Brücke"),
    R(Bruggen, "Bruggen", "Bridges", "Brücken"),
    R(BijwerkenBezig, "Gegevens worden bijgewerkt", "updating", "Aktualisierung läuft"),
    R(KielspelingBijHW, "Kielspeling bij HW =", "Keel clearance at HW =", "Kielfreiheit bei HW ="),
    R(TeWeinig, "te weinig", "insufficient", "zu wenig"),
    R(Na, "na", "after", "nach"),
    R(Voor, "vóór", "before", "vor"),
    R(Bodem, "Bodem", "Bottom", "Boden"),
    R(PasserenMogelijk, "passeren mogelijk", "crossing possible", "passieren möglich"),
    R(Mogelijk, "mogelijk", "possible", "möglich"),
    R(PasserenNietMogelijk, "passeren niet mogelijk", "crossing not possible", "passieren nicht möglich"),
    R(PasserenAltijdMogelijk, "passeren altijd mogelijk", "crossing always possible",
      "passieren immer möglich"),
    R(Droog, "droog", "dry", "trocken"),
    R(Eind, "eind", "end", "Ende"),
    R(Waterniveau, "Waterniveau", "Water level", "Wasserpegel"),
    R(Waterniveaus, "Waterniveaus", "Water levels", "Wasserpegel"),
    R(Vast, "vast", "aground", "fest"),
    R(Los, "los", "free", "frei"),
    R(MetGetijdentabel, "met getijdentabel", "with tide table", "mit Gezeitentabelle"),
    R(AfgeleidVan, "Afgeleid van", "Derived from", "Abgeleitet von"),
    R(ValtGelijk, "valt gelijk", "same time", "fällt zeitgleich"),
    R(MinutenLater, "circa %s min. later", "about %s min. later", "fällt %s Min. später"),
    R(MinutenEerder, "circa %s min. eerder", "about %s min. earlier", "fällt %s Min. früher"),
    R(GeenVerwachtingen, "Van deze locatie zijn geen actuele verwachtingen beschikbaar.",
      "There are no current forecasts available for this location.",
      "Für diesen Standort sind keine aktuellen Prognosen verfügbar."),
    R(HuidigeWaterdiepte, "Huidige waterdiepte (cm)", "Current water depth (cm)", "Aktuelle Wassertiefe (cm)"),
    R(GetijMinutenLaterEerder, "Getij minuten later (+) / eerder (-)", "Tide minutes later (+) / earlier (-)",
      "Gezeiten Minuten später (+) / früher (-)"),
    R(TabNabij, "Nabij", "Near", "Nähest"),
    R(KopGetijdelocaties, "Getijdelocaties", "Standard Ports", "Gezeitenorte"),
    R(KopVaarwegOndiepte, "Vaarweg / Ondiepte", "Fairway / Shallow", "Fahrweg / Untiefe"),
    R(UpdateNiet, "Niet", "No updates", "Nicht"),
    R(UpdateAlleenWifi, "Alleen bij WiFi", "Only with WiFi", "Nur bei WLAN"),
    R(UpdateElkeUur, "Elke %d uur", "Every %d hours", "Alle %d Stunden"),
    R(Taal, "Taal", "Language", "Sprache"),
    R(Nederlands, "Nederlands", "Dutch", "Niederländisch"),
    R(Engels, "Engels", "English", "Englisch"),
    R(Duits, "Duits", "German", "Deutsch"),
    R(GeenInternet, "geen internet", "no Internet", "kein Internet"),
    R(GebiedNL, "Nederland", "Netherlands", "Niederlande"),
    R(GebiedDE, "Duitsland", "Germany", "Deutschland"),
    R(GebiedOverig, "Overige", "misc.", "Andere"),

    // Help texts.
    R(HelpSpeling,
      "Met de \"Gewenste kielspeling\" geef je aan hoeveel water je tenminste onder de kiel wilt houden bij "
      "het passeren van ondieptes. Bij het bepalen van de passagetijden van ondieptes wordt dit meegerekend."
      "\r\n\r\n"
      "Met de \"Gewenste mastspeling\" geef je aan hoeveel ruimte je boven de mast wilt houden bij het "
      "passeren van een brug. Bij het bepalen van de passagetijden bij bruggen wordt dit meegerekend.",
      "With \"Keel clearance\" you can indicate the prefered amount of water below the keel when passing a "
      "shallow. This is taken into account when calculating the passing times of a shallow."
      "\r\n\r\n"
      "With \"Mast clearance\" you can indicate the extra air draft when passing a bridge. This is taken "
      "into account when calculating the passing times of a bridge.",
      "Mit dem \"Gewünschten Kielfreiheit\" geben Sie an, wie viel Wasser Sie beim Passieren von Untiefen "
      "mindestens unter dem Kiel halten möchten. Dies wird bei der Festlegung der Passagezeiten von "
      "Untiefen berücksichtigt."
      "\r\n\r\n"
      "Mit dem \"Gewünschten Mastfreiheit\" geben Sie an, wie viel Platz Sie über dem Mast halten möchten, "
      "wenn Sie eine Brücke passieren. Dies wird bei der Festlegung der Passagezeiten an Brücken "
      "berücksichtigt."),
    R(HelpBijwerken,
      "Met \"Bijwerken\" worden de actuele gegevens van de Varnox-server gedownload."
      "\r\n\r\n"
      "Bijgewerkt worden:"
      "\r\n"
      "- de waterstandgegevens (blauwe en rode lijn)"
      "\r\n"
      "- de laatste dieptelodingen"
      "\r\n"
      "- eventuele waarschuwingen"
      "\r\n"
      "- brughoogtes"
      "\r\n\r\n"
      "Het bijwerken gebeurt altijd al bij het starten van de app. Daarna elke vier uur, tenzij anders "
      "ingesteld.",
      "With \"Update\" new data is downloaded from the Varnox server."
      "\r\n\r\n"
      "Dowloaded are:"
      "\r\n"
      "- the waterlevels (blue and red line)"
      "\r\n"
      "- the latest depth soundings"
      "\r\n"
      "- any warnings"
      "\r\n"
      "- passage heights of bridges"
      "\r\n\r\n"
      "An update is always performed when the app is launched. Then every four hours thereafter, unless "
      "specified otherwise.",
      "Mittels \"Aktualisieren\" werden die jeweils jüngsten Daten vom Varnox-Server geladen."
      "\r\n\r\n"
      "Aktualisiert werden:"
      "\r\n"
      "- die Wasserpegel (blaue bzw. rote Linie) "
      "\r\n"
      "- jüngste Tiefenmessung"
      "\r\n"
      "- ggf. Warnungen"
      "\r\n"
      "- Durchfahrtshöhe Brücken"
      "\r\n\r\n"
      "Daten werden stets beim Starten der App aktualisiert. Danach alle 4h, falls nicht anders "
      "eingestellt."),

    // Captions of screens, tabs, buttons and labels.
    R(BronBerekenen, "Getijden berekenen (zonder dataserver): %s%", "Computing the tides (no data server): %s%",
      "Gezeiten werden berechnet (ohne Datenserver): %s%"),
    R(MeteoZonderServer,
      "Weerberichten komen alleen van een dataserver. Er is geen dataserver ingesteld; Kelvaro berekent de getijden zelf.",
      "Weather reports come only from a data server. No data server is configured; Kelvaro computes the tides itself.",
      "Wetterberichte kommen nur von einem Datenserver. Es ist kein Datenserver eingestellt; Kelvaro berechnet die Gezeiten selbst."),
    R(AlleenMetServer, "geen dataserver", "no data server", "kein Datenserver"),
    R(ActueelZonderServer,
      "Actuele waterstanden komen alleen van een dataserver; zonder dataserver tonen de grafieken het astronomische getij.",
      "Actual water levels come only from a data server; without one the graphs show the astronomical tide.",
      "Aktuelle Wasserstände kommen nur von einem Datenserver; ohne ihn zeigen die Grafiken die astronomische Gezeit."),
    R(StartBezig, "Kelvaro wordt gereed gemaakt voor gebruik", "Making Kelvaro ready for use...",
      "Kelvaro wird einsatzbereit gemacht"),
    R(Getijdentabel, "getijdentabel", "tide table", "Gezeitentabelle"),
    R(Datum, "Datum", "Date", "Datum"),
    R(AfwijkingKlein, "afwijking", "deviation", "Abweichung"),
    R(Programmaversie, "Programmaversie", "Program Version", "Programversion"),
    R(NieuweVersie, "Nieuw beschikbare versie", "New version available", "Neue Version verfügbar"),
    R(NuBijwerken, "Nu bijwerken", "Update now", "Jetzt aktualisieren"),
    R(TijdVanHW, "Tijd van HW", "Time of HW", "HW Zeit"),
    R(TijdVanLW, "Tijd van LW", "Time of LW", "NW Zeit"),
    R(TabGetij, "Getij", "Tide", "Gezeiten"),
    R(TabPassage, "Passage", "Passage", "Passage"),
    R(TabVastLos, "Vast/Los", "Aground/Free", "Fest/Frei"),
    R(TabDetails, "Details", "Details", "Details"),
    R(Instellingen, "Instellingen", "Settings", "Einstellungen"),
    R(MenuSelecteren, "Selecteren locatie", "Select location", "Ort auswählen"),
    R(MenuMeteo, "Meteo-overzicht", "Weather overview", "Wetterübersicht"),
    R(MenuStroomkaart, "Stroomkaart", "Current chart", "Strömungskarte"),
    R(MenuOverKelvaro, "Over Kelvaro", "About Kelvaro", "Über Kelvaro"),
    R(MenuVoorkeuren, "Voorkeuren", "Preferences", "Präferenzen"),
    R(MenuBoot, "Boot-instellingen", "Boat settings", "Booteinstellungen"),
    R(MenuBijwerken, "Bijwerken", "Update", "Aktualisieren"),
    R(MenuMiniScherm, "Mini-scherm", "Mini window", "Mini-Fenster"),
    R(TabKaart, "Kaart", "Chart", "Karte"),
    R(MeteoGebiedLabel, "Gebied", "Area", "Gebiet"),
    R(StroomGebiedLabel, "Gebied", "Area", "Gebiet"),
    R(TijdstipVastzettenLoskomen, "Tijdstip vastzetten/loskomen", "Time of grounding/afloat",
      "Zeitpunkt trockenfallen/aufschwimmen"),
    R(Droogvalduur, "Droogvalduur", "Dry time", "Trockenfalldauer"),
    R(TabBruggen, "Bruggen", "Bridges", "Brücken"),
    R(TabFavorieten, "Favorieten", "Favourites", "Favoriten"),
    R(FavGetijdelocaties, "Getijdelocaties", "Standard Ports", "Gezeitenorte"),
    R(FavVaarwegOndiepte, "Vaarweg / Ondiepte", "Fairway / Shallow", "Fahrweg / Untiefe"),
    R(FavBruggen, "Bruggen", "Bridges", "Brücken"),
    R(TabAlles, "Alles", "All", "Alle"),
    R(BibGetijdelocaties, "Getijdelocaties", "Standard Ports", "Gezeitenorte"),
    R(BibVaarwegOndiepte, "Vaarweg / Ondiepte", "Fairway / Shallow", "Fahrweg / Untiefe"),
    R(BibBruggen, "Bruggen", "Bridges", "Brücken"),
    R(Selecteer, "Selecteer", "Select", "Wählen"),
    R(InstellenAfwijkendeDiepte, "Instellen afwijkende diepte", "Set different depth",
      "Abweichende Tiefe einstellen"),
    R(AfwijkendeDiepteIngesteld, "Afwijkende diepte ingesteld", "Different depth set",
      "Abweichende Tiefe eingestellt"),
    R(PaginaVoorkeuren, "Voorkeuren", "Preferences", "Präferenzen"),
    R(KopWaterniveaus, "Waterniveaus", "Water levels", "Wasserpegel"),
    R(Toon, "Toon", "Show", "Anzeigen"),
    R(WaarschuwenAfgeleid, "Waarschuwen bij afgeleide locaties", "Warn at secondary ports",
      "Warnen bei abgeleiteten Gezeitenorten"),
    R(DikkeLetters, "Dikke letters", "Bold letters", "Fettschrift"),
    R(ToonZoomKnoppen, "Toon zoom-knoppen", "Show zoom buttons", "Zoom-Tasten anzeigen"),
    R(InclVerwachtingen, "Incl. verwachtingen (rode lijn)", "Expected water levels (red line)",
      "Erwartete Wasserpegel (rote Linie)"),
    R(VerhogingZelfInstellen, "Verhoging zelf instellen (groene lijn)", "Set deviation yourself (green line)",
      "Erhöhung selbst einstellen (grüne Linie)"),
    R(ZelfIngesteldeVerhoging, "Zelf ingestelde verhoging", "Deviation set by yourself",
      "Erhöhung selbst eingestelt"),
    R(Tijdinstelling, "Tijdinstelling", "Time setting", "Zeiteinstellung"),
    R(TijdinstellingUitleg,
      "Kelvaro gebruikt de tijdinstelling van je telefoon. Overschakelen van wintertijd naar zomertijd "
      "geschiedt automatisch.",
      "Kelvaro uses the time setting of your device. Switching from winter time to summer time is done "
      "automatically.",
      "Kelvaro verwendet die Zeiteinstellung Ihres Geräts. Die Umstellung von Winterzeit auf Sommerzeit "
      "erfolgt automatisch."),
    R(Boot, "Boot", "Boat", "Boot"),
    R(Bootgegevens, "Bootgegevens", "Boat details", "Bootsdaten"),
    R(Diepgang, "Diepgang [m]", "Draft [m]", "Tiefgang [m]"),
    R(GewensteKielspeling, "Gewenste kielspeling [m]", "Pref. Keel clearance [m]", "Gewunschte Kielfreiheit [m]"),
    R(Masthoogte, "Masthoogte [m]", "Air draft [m]", "Masthöhe [m]"),
    R(GewensteMastspeling, "Gewenste mastspeling [m]", "Pref. mast clearance [m]", "Gewünschte Mastfreiheit [m]"),
    R(Bevestig, "Bevestig", "OK", "Bestätigen"),
    R(BuitenBereik, "Niet opgeslagen: kies een waarde van %s tot en met %s m.",
      "Not stored: enter a value from %s to %s m.", "Nicht gespeichert: geben Sie einen Wert von %s bis %s m ein."),
    R(PaginaBijwerken, "Bijwerken", "Update", "Aktualisieren"),
    R(BijwerkenVanGegevens, "Bijwerken van gegevens", "Updating data", "Aktualisierung der Daten"),
    R(BijgewerktOp, "Bijgewerkt op", "Updated on", "Aktualisiert am"),
    R(AutomatischBijwerken, "Automatisch bijwerken", "Automatic updates", "Automatisch aktualisieren"),
    R(NuBijwerkenInstellingen, "Nu bijwerken", "Update now", "Jetzt aktualisieren"),
    R(UpdateStatus, "Update status", "Update status", "Aktualisierungsstatus"),
    R(GetijdeInformatie, "Getijde-informatie", "Tide information", "Gezeiteninformation"),
    R(GetijdenTotMet, "Getijden tot/met", "Tides up to and including", "Gezeiten bis einschließlich"),
    R(Systeemgegevens, "Systeemgegevens", "System information", "Systemdaten"),
    R(DataDirectoryLabel, "Data-directory", "Data directory", "Datenverzeichnis"),
    R(TerugzettenBasisInstelling, "Terugzetten basis-instelling", "Reset factory settings",
      "Zurücksetzen auf Fabrikseinstellungen"),
    R(LocatieInformatie, "Locatie-informatie", "Location information", "Ortsinformation"),
    R(Positie, "Positie", "Position", "Position"),
    R(ActueleGegevens, "Actuele gegevens", "Actuals", "Aktuelle Daten"),
    R(StandVanHetGetij, "Stand van het getij", "Tidal state", "Gezeitenstand"),
    R(HuidigeWaterstand, "Huidige waterstand", "Current water level", "Aktueller Wasserstand"),
    R(Afleidingsdetails, "Afleidingsdetails", "Derivation details", "Details zur Ableitung"),
    R(Afleiding, "Afleiding", "Derivation", "Ableitung"),
    R(AfgeleidVanLabel, "Afgeleid van", "Derived from", "Abgeleitet von"),
    R(BrugInformatie, "Brug-informatie", "Bridge information", "Brückeninformation"),
    R(BrughoogteLabel, "Brughoogte", "Vertical Clearance", "Durchfahrtshöhe"),
    R(DiepteInformatie, "Diepte-informatie", "Soundings", "Wassertiefen-Information"),
    R(GelodeDiepte, "Gelode diepte", "Sounded depth", "Lotung"),
    R(Bron, "Bron", "Source", "Quelle"),
    R(DatumVanLoden, "Datum van loden", "Date of sounding", "Datum der Lotung"),
    R(Referentieniveau, "Referentieniveau", "Chart datum", "Kartennull"),
    R(VerhogingVerlaging, "Verhoging/Verlaging", "Surge", "Abweichung höher/niedriger"),
    R(Waarschuwing, "Waarschuwing", "Warning", "Warnung"),
    R(Tijdstip, "Tijdstip", "Time", "Zeitpunkt"),
    R(Afwijking, "Afwijking", "Deviation", "Abweichung"),
    R(Handleiding, "Handleiding", "Manual (Dutch)", "Handbuch (Niederländisch)"),
    R(Handelsmerk, "Kelvaro is een handelsmerk van Varnox.", "Kelvaro is a trademark of Varnox.",
      "Kelvaro ist eine Marke von Varnox."),
    R(Makerregel, "Getijgegevens: Varnox. Gebruik op eigen verantwoordelijkheid.",
      "Tidal data: Varnox. Use at your own risk.", "Gezeitendaten: Varnox. Nutzung auf eigene Verantwortung."),
    R(TabDichtbij, "Dichtbij", "Nearby", "In der Nähe"),
    R(TabBibliotheek, "Bibliotheek", "Library", "Bibliothek"),
    // Bridge and depth graphs and their screens.
    R(BrughoogteOnbekend, "brughoogte onbekend", "bridge height unknown", "Brückenhöhe unbekannt"),
    R(GeenLodingBekend, "geen loding bekend", "no sounding known", "keine Lotung bekannt"),
    R(BrughoogteCm, "Brughoogte (cm bij %s)", "Vertical clearance (cm at %s)", "Durchfahrtshöhe (cm bei %s)"),
    R(MasthoogteCm, "Masthoogte (cm)", "Air draft (cm)", "Masthöhe (cm)"),
    R(MastspelingCm, "Mastspeling (cm)", "Mast clearance (cm)", "Mastfreiheit (cm)"),
    R(DoorvaartTot, "Doorvaart tot", "Passage up to", "Durchfahrt bis"),
    // Drying-out graph and screen.
    R(LigtGehelePeriode, "ligt gehele periode ", "whole period ", "liegt ganzen Zeitraum "),
    R(DroogGeenHw, "Geen hoogwater boven dit niveau in de beschikbare gegevens",
      "No high water above this level in the available data", "Kein Hochwasser über diesem Pegel in den verfügbaren Daten"),
    R(DroogGeenNiveau, "Geen waterstand bekend op dit tijdstip", "No water level known at this time",
      "Kein Wasserstand zu diesem Zeitpunkt bekannt"),
    R(DroogDuurOnhaalbaar, "Deze droogvalduur is bij dit getij niet haalbaar",
      "This dry time cannot be reached with this tide", "Diese Trockenfalldauer ist bei dieser Tide nicht erreichbar"),
    R(DroogGeenNiveauNu, "Geen huidige waterstand bekend", "No current water level known",
      "Kein aktueller Wasserstand bekannt"),
    // Location selection screen (TformSelectie).
    R(SelectieFilterHint, "Zoek op naam", "Search by name", "Nach Namen suchen"),
    R(SelectieZoomIn, "Inzoomen", "Zoom in", "Vergrößern"),
    R(SelectieZoomUit, "Uitzoomen", "Zoom out", "Verkleinern"),
    // Main window (form_Main).
    R(MenuBestand, "Bestand", "File", "Datei"),
    R(MenuGetijtabelAfdrukken, "Getijtabel afdrukken...", "Print tide table...", "Gezeitentafel drucken..."),
    R(MenuGrafiekOpslaan, "Grafiek opslaan...", "Save graph...", "Grafik speichern..."),
    R(MenuAfsluiten, "Afsluiten", "Quit", "Beenden"),
    R(MenuPaginas, "Pagina's", "Pages", "Seiten"),
    R(MenuKnop, "Menu", "Menu", "Menü"),
    R(Terug, "Terug", "Back", "Zurück"),
    R(Verder, "Verder", "Next", "Weiter"),
    R(Favoriet, "Favoriet", "Favourite", "Favorit"),
    R(AfdrukPeriode, "Periode van de getijtabel", "Period of the tide table", "Zeitraum der Gezeitentafel"),
    R(Van, "Van", "From", "Von"),
    R(TotEnMet, "t/m", "to", "bis"),
    R(GeenGrafiekZichtbaar, "Er is geen grafiek zichtbaar om op te slaan.", "There is no visible graph to save.",
      "Es ist keine Grafik sichtbar, die gespeichert werden kann."),
    R(OpslaanMislukt, "Opslaan mislukt: %s", "Saving failed: %s", "Speichern fehlgeschlagen: %s"),
    R(Hoogte2, "Hoogte", "Height", "Höhe"),
    R(Tijd, "Tijd", "Time", "Zeit"),
    R(Pagina, "Pagina", "Page", "Seite"),
    R(LaatstBijgewerkt, "Laatst bijgewerkt: ", "Last updated: ", "Zuletzt aktualisiert: "),
    // Headers of printed and saved pictures.
    R(WatGetijgrafiek, "Getijgrafiek", "Tide graph", "Gezeitengrafik"),
    R(WatDoorvaartOndiepte, "Doorvaart ondiepte", "Passage over a shallow", "Passage über eine Untiefe"),
    R(WatDoorvaartBrug, "Doorvaart brug", "Passage under a bridge", "Brückendurchfahrt"),
    R(WatDroogvallen, "Droogvallen", "Drying out", "Trockenfallen"),
    R(HoogtenInCm, "Hoogten in cm t.o.v. %s", "Heights in cm relative to %s", "Höhen in cm bezogen auf %s"),
    R(NiveauAstro, "astronomisch getij", "astronomical tide", "astronomische Gezeit"),
    R(NiveauVerhoogd, "astronomisch getij met eigen afwijking %s cm", "astronomical tide with own deviation %s cm",
      "astronomische Gezeit mit eigener Abweichung %s cm"),
    R(NiveauActueel, "verwachte waterstanden", "expected water levels", "erwartete Wasserstände"),
    R(NiveauCombi, "verwachte waterstanden, anders astronomisch getij", "expected water levels, else astronomical tide",
      "erwartete Wasserstände, sonst astronomische Gezeit"),
    R(DemoRegel, "Demogegevens – niet voor navigatie", "Demo data – not for navigation",
      "Demodaten – nicht zur Navigation"),
    // Selection lists.
    R(GeenTreffers, "Geen overeenkomsten", "No matches", "Keine Treffer"),
    // Tide information screen (tide curve and tide table)
    R(NiveauOnbekend, "onbekend", "unknown", "unbekannt"),
    R(GeenGetijden, "Geen HW en LW bekend", "No HW and LW known", "Keine HW und NW bekannt"),
    // Current chart screen and settings screen
    R(KaartInzoomen, "Inzoomen", "Zoom in", "Vergrößern"),
    R(KaartUitzoomen, "Uitzoomen", "Zoom out", "Verkleinern"),
    R(KaartOntbreekt, "De stroomkaart van dit uur ontbreekt.", "The current chart of this hour is missing.",
      "Die Strömungskarte dieser Stunde fehlt."),
    R(KaartNietOpgehaald, "De stroomkaart kon niet worden opgehaald. Kies het gebied opnieuw om het nog eens te proberen.",
      "The current chart could not be fetched. Choose the area again to try once more.",
      "Die Strömungskarte konnte nicht abgerufen werden. Wählen Sie das Gebiet erneut, um es noch einmal zu versuchen."),
    R(BijwerkenNietVoltooid, "Het bijwerken is niet voltooid.", "The update did not complete.",
      "Die Aktualisierung wurde nicht abgeschlossen."),
    R(PaginaSysteem, "Systeem", "System", "System"),
    R(InfoAdres, "Adres van het info-bestand", "Address of the info file", "Adresse der Info-Datei"),
    R(InfoAdresOngeldig, "Alleen een http- of https-adres kan worden gebruikt.", "Only an http or https address can be used.",
      "Nur eine http- oder https-Adresse kann verwendet werden."),
    R(InfoAdresBewaard, "Het adres wordt bij de volgende start gebruikt.", "The address is used from the next start.",
      "Die Adresse wird ab dem nächsten Start verwendet."),
    R(GeenKaartnul, "Voor deze locatie is geen kaartnul bekend.", "No chart datum is known for this location.",
      "Für diesen Ort ist kein Kartennull bekannt."),
    // Route planner.
    R(RoutePlanner, "Routeplanner", "Route planner", "Routenplaner"),
    R(RouteTekst, "Route", "Route", "Route"),
    R(RouteNaam, "Naam van de route", "Route name", "Name der Route"),
    R(RouteBewaren, "Bewaren", "Save", "Speichern"),
    R(RouteVerwijderen, "Route verwijderen", "Delete route", "Route löschen"),
    R(RoutePuntToevoegen, "Toevoegen", "Add", "Hinzufügen"),
    R(RouteGekozenToevoegen, "Gekozen locatie toevoegen (lijst of kaart)", "Add the chosen location (list or map)", "Gewählten Ort hinzufügen (Liste oder Karte)"),
    R(RouteOmhoog, "Omhoog", "Up", "Nach oben"),
    R(RouteOmlaag, "Omlaag", "Down", "Nach unten"),
    R(RoutePuntWeg, "Weghalen", "Remove", "Entfernen"),
    R(RouteLeg, "Afstand vanaf vorige (NM)", "Leg from previous (NM)", "Strecke vom vorigen (sm)"),
    R(RouteLegBerekend, "volgens kaart", "from chart", "laut Karte"),
    R(RouteVerblijf, "Verblijf (min)", "Stay (min)", "Aufenthalt (min)"),
    R(RouteSnelheid, "Snelheid (kn)", "Speed (kn)", "Geschwindigkeit (kn)"),
    R(RouteVertrekVanaf, "Vertrek vanaf", "Departures from", "Abfahrt ab"),
    R(RouteDagen, "Aantal dagen", "Number of days", "Anzahl Tage"),
    R(RouteVensters, "Vertrekvensters", "Departure windows", "Abfahrtsfenster"),
    R(RouteGeenVenster, "Geen vertrekvenster in deze periode", "No departure window in this period", "Kein Abfahrtsfenster in diesem Zeitraum"),
    R(RouteBeste, "beste", "best", "beste"),
    R(RouteVertrektijd, "Vertrektijd", "Departure time", "Abfahrtszeit"),
    R(RouteVertrek, "Vertrek", "Departure", "Abfahrt"),
    R(RoutePunt, "Punt", "Waypoint", "Wegpunkt"),
    R(RouteAankomst, "Aankomst", "Arrival", "Ankunft"),
    R(RouteMarge, "Marge (cm)", "Margin (cm)", "Spielraum (cm)"),
    R(RouteDoorvaarbaar, "doorvaarbaar", "passable", "passierbar"),
    R(RouteNietDoorvaarbaar, "niet doorvaarbaar", "not passable", "nicht passierbar"),
    R(RouteOnbekend, "onbekend", "unknown", "unbekannt"),
    R(RouteKiesPunten, "Kies minstens twee punten voor de route.", "Choose at least two waypoints for the route.", "Wählen Sie mindestens zwei Wegpunkte für die Route."),
    R(RouteNaamOngeldig, "Geef een naam van 1 tot 60 tekens, zonder [ ] = of ;.", "Give a name of 1 to 60 characters, without [ ] = or ;.", "Geben Sie einen Namen mit 1 bis 60 Zeichen an, ohne [ ] = oder ;."),
    R(RouteExporteren, "Exporteren...", "Export...", "Exportieren..."),
    R(RouteAfdrukken, "Afdrukken...", "Print...", "Drucken..."),
};

#undef R

// Row i holds the name of weather area i in the columns Dutch, English, German, matching the
// language index. BouwTeksten copies row i into WeerGebied[i] for each i below WeerGebied.size(),
// so this table's row count and that size belong together. Row 2 in English, for example, gives
// "North Sea".
const char* const kWeerGebied[6][3] = {
    {"Nederland", "Netherlands", "Niederlande"},
    {"Nederland en Duitsland", "Netherlands and Germany", "Niederlande und Deutschland"},
    {"Noordzee", "North Sea", "Nordsee"},
    {"Duitse bocht", "German Bight", "Deutsche Bucht"},
    {"Oostzee", "Baltic Sea", "Ostsee"},
    {"Engeland", "England", "England"},
};

// Same layout for the current chart areas: row i becomes StroomGebied[i], with the column chosen
// by language. So Teksten().StroomGebied[2] gives "Noordzee", "North Sea" or "Nordsee". Rows are
// identified only by position, so inserting one shifts the meaning of every later index.
const char* const kStroomGebied[10][3] = {
    {"Waddenzee oost", "Wadden Sea NL East", "Wattenmeer NL Ost"},
    {"Waddenzee west", "Wadden Sea NL West", "Wattenmeer NL West"},
    {"Noordzee", "North Sea", "Nordsee"},
    {"Rivieren Zuid-Holland", "Dutch Rivers", "Niederländische Flüsse"},
    {"Schelde oost", "Scheldt East", "Schelde Ost"},
    {"Schelde-west", "Scheldt West", "Schelde West"},
    {"Duitse bocht", "German Bight", "Deutsche Bucht"},
    {"Halligen Duitsland", "Halligen Germany", "Halligen"},
    {"Oostelijke Wadden Duitsland", "East Wadden Sea Germany", "Wattenmeer Ost"},
    {"Westelijke Wadden Duitsland", "West Wadden Sea Germany", "Wattenmeer West"},
};

// Picks one of the three wordings by language index. 0 gives nl, 2 gives de, and every other
// value, including -1 or 5, gives en; TekstenInTaal and BouwTeksten use the same fallback. Only
// the pointer is returned. The texts passed from this file are string literals, so the pointer
// stays valid for the whole run.
const char* Kies(int taal, const char* nl, const char* en, const char* de) {
  switch (taal) {
    case 0: return nl;
    case 2: return de;
    default: return en;
  }
}

// The service mast height in metres as the Dutch, English and German decimal text.
std::string ServiceMastHoogteTekst(bool komma) {
  // Integer division drops the last centimetre digit instead of rounding it: 1237 cm gives dm 123,
  // and 1239 cm gives 123 as well.
  int dm = kServiceMastHoogteCm / 10;
  // The whole metres come before the separator and a single decimal after it. So dm 123 becomes
  // "12,3" when komma is true and "12.3" when it is false. For a non-negative height the decimal
  // is one digit, because dm % 10 then lies between 0 and 9.
  std::string s = std::to_string(dm / 10) + (komma ? "," : ".") + std::to_string(dm % 10);
  return s;
}

}  // namespace

// Returns the static row table itself and puts its element count in aantal. std::size takes the
// count from the array's declared length, so it follows every row added or removed with no other
// change. The pointer refers to storage that lasts the whole run and is const. Each element
// carries the member's name next to its pointer, for callers that walk all entries.
const TTekstRegel* TekstRegels(size_t& aantal) {
  aantal = std::size(kRegels);
  return kRegels;
}

// Builds one complete table in a single language and returns it by value. An index outside 0..2 is
// first turned into 1, so BouwTeksten(7) and BouwTeksten(-1) both give the English table. The
// steps run in a fixed order: plain rows, then the area lists, then the composed entries. The last
// step reads members that the first step filled, so it must stay last.
TTeksten BouwTeksten(int taal) {
  if (taal < 0 || taal > 2) taal = 1;
  TTeksten t;
  // Each row writes through its member pointer, t.*(r.Veld), and the member takes a copy of the
  // chosen C string. A member of TTeksten that no row names, and that the composed step below does
  // not set, keeps the value it had when t was constructed.
  for (const TTekstRegel& r : kRegels) t.*(r.Veld) = Kies(taal, r.NL, r.EN, r.DE);
  // Fills the weather area names by position, with one Kies call per index so each gets the same
  // language choice as the rows.
  for (size_t i = 0; i < t.WeerGebied.size(); ++i)
    t.WeerGebied[i] = Kies(taal, kWeerGebied[i][0], kWeerGebied[i][1], kWeerGebied[i][2]);
  // Fills the current chart area names the same way, by position.
  for (size_t i = 0; i < t.StroomGebied.size(); ++i)
    t.StroomGebied[i] = Kies(taal, kStroomGebied[i][0], kStroomGebied[i][1], kStroomGebied[i][2]);

  // Composed entries, after their parts (all in the language being built).
  const std::string& reset = t.TerugzettenBasisInstelling;
  // reset and computer are references into t, taken only after the row loop has stored
  // TerugzettenBasisInstelling and Computer. So the sentences below quote the button caption and
  // the device word of the same language. The references stay valid because t is neither moved nor
  // reassigned until the return.
  const std::string& computer = t.Computer;
  // taal is already clamped, so only 0 and 2 reach their own cases and 1 falls to default. Each of
  // the three branches sets the same five members, so a new composed entry has to be added to all
  // three, or one language's table would lack it.
  switch (taal) {
    case 0:
      // Quotes the reset caption inside single quotes, so the sentence names the button exactly as
      // its Dutch caption reads, "Terugzetten basis-instelling".
      t.ResetUitleg = "Met de knop '" + reset + "' worden alle Kelvaro-instellingen en Kelvaro-bestanden van je " +
                      computer + " verwijderd. " + "Daarna worden deze opnieuw gedownload.";
      // Builds on the Dutch Waterniveau wording and gives "Waterniveau voor passeren". A change to
      // Waterniveau in kRegels carries into this caption and the next one.
      t.WaterniveauPasseren = t.Waterniveau + " voor passeren";
      t.WaterniveauVastzetten = t.Waterniveau + " bij vastzetten";
      // The Dutch sentence starts with the caption and does not quote it; the German and English
      // sentences below put it in quotes.
      t.ResetVereistInternet = reset + " is alleen mogelijk als er internet-contact is.";
      // Dutch writes the mast height with a decimal comma; German does the same, and English uses
      // a point.
      t.ServiceMastHoogteMelding = "De masthoogte staat op " + ServiceMastHoogteTekst(true) +
                                   " m: Kelvaro werkt in servicemodus.";
      // Each case ends in break, so exactly one language's five composed entries are written.
      break;
    case 2:
      // The German sentence also quotes the German caption, "Zurücksetzen auf
      // Fabrikseinstellungen", verbatim between single quotes.
      t.ResetUitleg = "Die Schaltfläche '" + reset + "'  löscht alle Kelvaro-Einstellungen und -Dateien von Ihrem " +
                      computer + ". " + "Dann werden sie erneut heruntergeladen.";
      // Composed from the German Waterniveau wording, which is "Wasserpegel", giving "Wasserpegel
      // zur Passage-Zeit".
      t.WaterniveauPasseren = t.Waterniveau + " zur Passage-Zeit";
      t.WaterniveauVastzetten = t.Waterniveau + " beim festlaufen";
      t.ResetVereistInternet = "Für '" + reset + "' ist Internetzugang erforderlich.";
      // Uses a decimal comma (true), so a height of 1237 cm reads "12,3" in this sentence.
      t.ServiceMastHoogteMelding = "Die Masthöhe steht auf " + ServiceMastHoogteTekst(true) +
                                   " m: Kelvaro arbeitet im Servicemodus.";
      break;
    // The default case is reached only by index 1 after the clamp, so it builds the English
    // wordings.
    default:
      // With reset "Reset factory settings" and computer "computer", the English sentence names
      // the button as it is captioned.
      t.ResetUitleg = "The '" + reset + "'  button deletes all Kelvaro settings and Kelvaro files from your " +
                      computer + ". " + "Subsequently they will be downloaded again.";
      // "Water level" plus " for crossing" gives "Water level for crossing"; the grounding caption
      // below follows the same pattern.
      t.WaterniveauPasseren = t.Waterniveau + " for crossing";
      t.WaterniveauVastzetten = t.Waterniveau + " at grounding";
      t.ResetVereistInternet = "Internet access is needed to enable '" + reset + "'.";
      // The English text writes the height with a point (false), so 1237 cm gives "12.3" here,
      // where Dutch shows "12,3".
      t.ServiceMastHoogteMelding = "The mast height is set to " + ServiceMastHoogteTekst(false) +
                                   " m: Kelvaro runs in service mode.";
      break;
  }
  // The finished table is returned by value. Tabellen() keeps three of these in a static array
  // that never changes afterwards, so every member has to be complete at this point.
  return t;
}

}  // namespace kelvaro
