// The table of user texts, one std::string per entry, in one language.
//
// Screens and model code do not use this header directly: they read the texts of the
// current language through Teksten() in "texts/svc_MultiLangText.h", for example
//     lblTitel->setText(QString::fromStdString(Teksten().Getijdestation));
// Each field carries its Dutch wording in the comment; the English and German wordings
// are in svc_TekstTabel.cpp. Leading and trailing spaces are part of the wording.
#pragma once
#include <array>
#include <string>

namespace kelvaro {

// The mast height (cm) that switches the settings screen into service mode; the main
// window's service warning (ServiceMastHoogteMelding) names the same value in metres.
constexpr int kServiceMastHoogteCm = 9990;
// The highest mast the boat settings take (cm); the service value lies above it.
constexpr int kMaxMastHoogteCm = 4000;

struct TTeksten {
  // ---- Texts that carry behaviour ---------------------------------------------------
  std::string Computer;                 // "computer"
  std::string BestandenOntbreken;       // "Niet alle benodigde bestanden zijn aanwezig. // Ontbrekend bestand: %s // Is er wel internet-contact?"  (built-in fallback of message 2/0)
  std::string BestandenOntbrekenStart;  // the same for the start screen (English and German differ)
  std::string GetijUpdateMislukt;       // "De getijdata konden niet worden bijgewerkt: %s // De aanwezige getijdata worden gebruikt."
  std::string GetijNietOpgehaald;       // "De getijdata konden niet worden opgehaald: %s"
  std::string InfoNietGebruikt;         // "Het infobestand van de gegevensserver is niet gebruikt: %s"
  std::string DataMapInGebruik;         // "Kelvaro draait al met de gegevensmap %s"
  std::string MeerInformatie;           // "Meer informatie: "
  std::string Melding;                  // "Melding" (message dialog title)
  std::string Nu;                       // "Nu"
  std::string NapNaam;                  // "NAP" / "MSL" / "NHN": name of the national reference level
  std::string LatNaam;                  // "ALAT" / "ALAT" / "SKN": name of the chart datum
  std::string KeuzeNap;                 // "NAP" / "MSL  (NAP)" / "NHN  (NAP)": settings choice
  std::string KeuzeLat;                 // "ALAT" / "ALAT" / "SKN  (ALAT)": settings choice
  std::string Doodtij;                  // "doodtij"
  std::string Springtij;                // "springtij"
  std::string HW;                       // "HW"
  std::string LW;                       // "LW" / "LW" / "NW"
  std::string NabijVoorvoegsel;         // "Nabij "
  std::string DagenVoor;                // "dagen voor"
  std::string DagenNa;                  // "dagen na"
  std::string EenDagVoor;               // "1 dag voor"
  std::string EenDagNa;                 // "1 dag na"
  std::string UurVoor;                  // " uur voor" (after a number)
  std::string UurNa;                    // " uur na" (after a number)
  std::string EenUurVoor;               // "1 uur voor"
  std::string EenUurNa;                 // "1 uur na"
  std::string GeenHwBekendVoor;         // "Geen HW bekend voor" (current chart caption, no HW; a space and the station follow)
  std::string UurSluiten;               // " uur)" (closes the chart time after the current chart caption)
  std::string NietBeschikbaar;          // "niet beschikbaar" (actual levels)
  std::string NietOntvangen;            // "niet ontvangen" (actual levels)
  std::string Verwachting;              // "verwachting"
  std::string VerwachtingenVan;         // "Verwachtingen van "
  std::string MetVerhoging;             // "met verhoging"
  std::string MetVerlaging;             // "met verlaging"
  std::string HuidigTijdstip;           // "Huidig tijdstip"
  std::string Huidige;                  // "Huidige"
  std::string Diepte;                   // "diepte"
  std::string CmBij;                    // "%s cm bij %s" (value and reference level)
  std::string DiepteKolom;              // "Diepte (cm bij %s)" (depth column caption)
  std::string MeldAfwijkendeDiepte;     // "Afwijkende diepte? Meld dit bij:"
  std::string Hoogte;                   // "hoogte"
  std::string Brughoogte;               // "brughoogte"
  std::string Gelijktijdig;             // "gelijktijdig"
  std::string Later;                    // "later"
  std::string Eerder;                   // "eerder"
  std::string Getijdestation;           // "Getijdestation"
  std::string AfgeleideLocatie;         // "Afgeleide locatie"
  std::string Vaarweg;                  // "Vaarweg"
  std::string Vaarwegen;                // "Vaarwegen"
  std::string Brug;                     // "Brug"
  std::string Bruggen;                  // "Bruggen"
  std::string BijwerkenBezig;           // "Gegevens worden bijgewerkt" (update running)
  std::string KielspelingBijHW;         // "Kielspeling bij HW ="
  std::string TeWeinig;                 // "te weinig" (keel clearance)
  std::string Na;                       // "na" (time since HW)
  std::string Voor;                     // "vóór" (time to HW)
  std::string Bodem;                    // "Bodem"
  std::string PasserenMogelijk;         // "passeren mogelijk"
  std::string Mogelijk;                 // "mogelijk"
  std::string PasserenNietMogelijk;     // "passeren niet mogelijk"
  std::string PasserenAltijdMogelijk;   // "passeren altijd mogelijk"
  std::string Droog;                    // "droog"
  std::string Eind;                     // "eind"
  std::string Waterniveau;              // "Waterniveau"
  std::string Waterniveaus;             // "Waterniveaus"
  std::string Vast;                     // "vast" (aground)
  std::string Los;                      // "los" (afloat)
  std::string MetGetijdentabel;         // "met getijdentabel"
  std::string AfgeleidVan;              // "Afgeleid van"
  std::string ValtGelijk;               // "valt gelijk" (derived location, same time)
  std::string MinutenLater;             // "circa %s min. later"
  std::string MinutenEerder;            // "circa %s min. eerder"
  std::string GeenVerwachtingen;        // "Van deze locatie zijn geen actuele verwachtingen beschikbaar."
  std::string HuidigeWaterdiepte;       // "Huidige waterdiepte (cm)"
  std::string GetijMinutenLaterEerder;  // "Getij minuten later (+) / eerder (-)"
  std::string TabNabij;                 // "Nabij" (nearby tab)
  std::string KopGetijdelocaties;       // "Getijdelocaties" (station list heading)
  std::string KopVaarwegOndiepte;       // "Vaarweg / Ondiepte" (shallow list heading)
  std::string UpdateNiet;               // "Niet" (no automatic updates)
  std::string UpdateAlleenWifi;         // "Alleen bij WiFi"
  std::string UpdateElkeUur;            // "Elke %d uur"
  std::string Taal;                     // "Taal"
  std::string Nederlands;               // "Nederlands"
  std::string Engels;                   // "Engels"
  std::string Duits;                    // "Duits"
  std::string GeenInternet;             // "geen internet"
  std::string GebiedNL;                 // "Nederland" (area filter)
  std::string GebiedDE;                 // "Duitsland" (area filter)
  std::string GebiedOverig;             // "Overige" (area filter)
  std::array<std::string, 6> WeerGebied;     // meteo areas 0-5, indexed by the setting WeerGebied
  std::array<std::string, 10> StroomGebied;  // current-chart areas 0-9, indexed by the setting Stroomkaart

  // ---- Help texts (line breaks are "\r\n") ------------------------------------------
  std::string HelpSpeling;    // keel and mast clearance help
  std::string HelpBijwerken;  // update help

  // ---- Composed entries --------------------------------------------------------------
  std::string ResetUitleg;            // "Met de knop '" + reset caption + "' worden alle ... van je " + computer + " verwijderd. ..."
  std::string WaterniveauPasseren;    // Waterniveau + " voor passeren"
  std::string WaterniveauVastzetten;  // Waterniveau + " bij vastzetten"
  std::string ResetVereistInternet;   // reset caption + " is alleen mogelijk als er internet-contact is."

  // ---- Captions of screens, tabs, buttons and labels ----------------------------------
  std::string StartBezig;                  // "Kelvaro wordt gereed gemaakt voor gebruik"
  std::string BronBerekenen;               // "Getijden berekenen (zonder dataserver): %s%"
  std::string MeteoZonderServer;           // meteo pages only from a data server
  std::string AlleenMetServer;             // legend: no actual levels, "geen dataserver"
  std::string ActueelZonderServer;         // details: no server, so the astronomical tide
  std::string Getijdentabel;               // "getijdentabel"
  std::string Datum;                       // "Datum"
  std::string AfwijkingKlein;              // "afwijking"
  std::string Programmaversie;             // "Programmaversie"
  std::string NieuweVersie;                // "Nieuw beschikbare versie"
  std::string NuBijwerken;                 // "Nu bijwerken"
  std::string TijdVanHW;                   // "Tijd van HW"
  std::string TijdVanLW;                   // "Tijd van LW"
  std::string TabGetij;                    // "Getij"
  std::string TabPassage;                  // "Passage"
  std::string TabVastLos;                  // "Vast/Los"
  std::string TabDetails;                  // "Details"
  std::string Instellingen;                // "Instellingen"
  std::string MenuSelecteren;              // "Selecteren locatie"
  std::string MenuMeteo;                   // "Meteo-overzicht"
  std::string MenuStroomkaart;             // "Stroomkaart"
  std::string MenuOverKelvaro;             // "Over Kelvaro"
  std::string MenuVoorkeuren;              // "Voorkeuren"
  std::string MenuBoot;                    // "Boot-instellingen"
  std::string MenuBijwerken;               // "Bijwerken"
  std::string MenuMiniScherm;              // "Mini-scherm"
  std::string TabKaart;                    // "Kaart"
  std::string MeteoGebiedLabel;            // "Gebied" (main window, meteo area)
  std::string StroomGebiedLabel;           // "Gebied" (current chart screen)
  std::string TijdstipVastzettenLoskomen;  // "Tijdstip vastzetten/loskomen"
  std::string Droogvalduur;                // "Droogvalduur"
  std::string TabBruggen;                  // "Bruggen"
  std::string TabFavorieten;               // "Favorieten"
  std::string FavGetijdelocaties;          // "Getijdelocaties"
  std::string FavVaarwegOndiepte;          // "Vaarweg / Ondiepte"
  std::string FavBruggen;                  // "Bruggen"
  std::string TabAlles;                    // "Alles"
  std::string BibGetijdelocaties;          // "Getijdelocaties"
  std::string BibVaarwegOndiepte;          // "Vaarweg / Ondiepte"
  std::string BibBruggen;                  // "Bruggen"
  std::string Selecteer;                   // "Selecteer"
  std::string InstellenAfwijkendeDiepte;   // "Instellen afwijkende diepte"
  std::string AfwijkendeDiepteIngesteld;   // "Afwijkende diepte ingesteld"
  std::string PaginaVoorkeuren;            // "Voorkeuren"
  std::string KopWaterniveaus;             // "Waterniveaus"
  std::string Toon;                        // "Toon"
  std::string WaarschuwenAfgeleid;         // "Waarschuwen bij afgeleide locaties"
  std::string DikkeLetters;                // "Dikke letters"
  std::string ToonZoomKnoppen;             // "Toon zoom-knoppen"
  std::string InclVerwachtingen;           // "Incl. verwachtingen (rode lijn)"
  std::string VerhogingZelfInstellen;      // "Verhoging zelf instellen (groene lijn)"
  std::string ZelfIngesteldeVerhoging;     // "Zelf ingestelde verhoging"
  std::string Tijdinstelling;              // "Tijdinstelling"
  std::string TijdinstellingUitleg;        // "Kelvaro gebruikt de tijdinstelling van je telefoon. ..."
  std::string Boot;                        // "Boot"
  std::string Bootgegevens;                // "Bootgegevens"
  std::string Diepgang;                    // "Diepgang [m]"
  std::string GewensteKielspeling;         // "Gewenste kielspeling [m]"
  std::string Masthoogte;                  // "Masthoogte [m]"
  std::string GewensteMastspeling;         // "Gewenste mastspeling [m]"
  std::string Bevestig;                    // "Bevestig"
  std::string BuitenBereik;                // "Niet opgeslagen: kies een waarde van %s tot en met %s m." (a number field)
  std::string PaginaBijwerken;             // "Bijwerken"
  std::string BijwerkenVanGegevens;        // "Bijwerken van gegevens"
  std::string BijgewerktOp;                // "Bijgewerkt op"
  std::string AutomatischBijwerken;        // "Automatisch bijwerken"
  std::string NuBijwerkenInstellingen;     // "Nu bijwerken" (settings screen)
  std::string UpdateStatus;                // "Update status"
  std::string GetijdeInformatie;           // "Getijde-informatie"
  std::string GetijdenTotMet;              // "Getijden tot/met"
  std::string Systeemgegevens;             // "Systeemgegevens"
  std::string DataDirectoryLabel;          // "Data-directory"
  std::string TerugzettenBasisInstelling;  // "Terugzetten basis-instelling" (the reset caption)
  std::string LocatieInformatie;           // "Locatie-informatie"
  std::string Positie;                     // "Positie"
  std::string ActueleGegevens;             // "Actuele gegevens"
  std::string StandVanHetGetij;            // "Stand van het getij"
  std::string HuidigeWaterstand;           // "Huidige waterstand"
  std::string Afleidingsdetails;           // "Afleidingsdetails"
  std::string Afleiding;                   // "Afleiding"
  std::string AfgeleidVanLabel;            // "Afgeleid van" (details screen)
  std::string BrugInformatie;              // "Brug-informatie"
  std::string BrughoogteLabel;             // "Brughoogte"
  std::string DiepteInformatie;            // "Diepte-informatie"
  std::string GelodeDiepte;                // "Gelode diepte"
  std::string Bron;                        // "Bron"
  std::string DatumVanLoden;               // "Datum van loden"
  std::string Referentieniveau;            // "Referentieniveau"
  std::string VerhogingVerlaging;          // "Verhoging/Verlaging"
  std::string Waarschuwing;                // "Waarschuwing"
  std::string Tijdstip;                    // "Tijdstip"
  std::string Afwijking;                   // "Afwijking"
  std::string Handleiding;                 // "Handleiding"
  std::string Handelsmerk;                 // About screen: trademark line naming the product
  std::string Makerregel;                  // About screen: the maker's notice line
  std::string ServiceMastHoogteMelding;    // main window: mast height set to the service value
  // Selection screen tabs as that screen names them.
  std::string TabDichtbij;                 // "Dichtbij"
  std::string TabBibliotheek;              // "Bibliotheek"
  // ---- Bridge and depth graphs and their screens -------------------------------------
  std::string BrughoogteOnbekend;          // "brughoogte onbekend" (bridge without a known height)
  std::string GeenLodingBekend;            // "geen loding bekend" (shallow without a sounding)
  std::string BrughoogteCm;                // "Brughoogte (cm bij %s)"
  std::string MasthoogteCm;                // "Masthoogte (cm)"
  std::string MastspelingCm;               // "Mastspeling (cm)"
  std::string DoorvaartTot;                // "Doorvaart tot"
  // Drying-out graph and screen.
  std::string LigtGehelePeriode;           // "ligt gehele periode " (followed by "droog" / "vast")
  std::string DroogGeenHw;                 // no HW above the grounding level within the data
  std::string DroogGeenNiveau;             // no water level known at the instant
  std::string DroogDuurOnhaalbaar;         // the wanted dry time is longer than the tide allows
  std::string DroogGeenNiveauNu;           // no water level known now (present depth)
  // Location selection screen (TformSelectie).
  std::string SelectieFilterHint;          // "Zoek op naam"
  std::string SelectieZoomIn;              // "Inzoomen"
  std::string SelectieZoomUit;             // "Uitzoomen"

  // ---- Main window (form_Main) -----------------------------------------------------------
  std::string MenuBestand;                 // "Bestand"
  std::string MenuGetijtabelAfdrukken;     // "Getijtabel afdrukken..."
  std::string MenuGrafiekOpslaan;          // "Grafiek opslaan..."
  std::string MenuAfsluiten;               // "Afsluiten"
  std::string MenuPaginas;                 // "Pagina's"
  std::string MenuKnop;                    // "Menu" (opens the slide-in menu)
  std::string Terug;                       // "Terug"
  std::string Verder;                      // "Verder"
  std::string Favoriet;                    // "Favoriet" (star tooltip)
  std::string AfdrukPeriode;               // "Periode van de getijtabel"
  std::string Van;                         // "Van"
  std::string TotEnMet;                    // "t/m"
  std::string GeenGrafiekZichtbaar;        // "Er is geen grafiek zichtbaar om op te slaan."
  std::string OpslaanMislukt;              // "Opslaan mislukt: %s"
  std::string Hoogte2;                     // "Hoogte" (tide table column)
  std::string Tijd;                        // "Tijd" (tide table column)
  std::string Pagina;                      // "Pagina" (print footer)
  std::string LaatstBijgewerkt;            // "Laatst bijgewerkt: " (status bar)
  // Headers of printed and saved pictures (graphs/afdruk_kop.h).
  std::string WatGetijgrafiek;             // "Getijgrafiek"
  std::string WatDoorvaartOndiepte;        // "Doorvaart ondiepte"
  std::string WatDoorvaartBrug;            // "Doorvaart brug"
  std::string WatDroogvallen;              // "Droogvallen"
  std::string HoogtenInCm;                 // "Hoogten in cm t.o.v. %s"
  std::string NiveauAstro;                 // "astronomisch getij"
  std::string NiveauVerhoogd;              // "astronomisch getij met eigen afwijking %s cm"
  std::string NiveauActueel;               // "verwachte waterstanden"
  std::string NiveauCombi;                 // "verwachte waterstanden, anders astronomisch getij"
  std::string DemoRegel;                   // "Demogegevens - niet voor navigatie"
  // Selection lists: a filter that matches nothing.
  std::string GeenTreffers;                // "Geen overeenkomsten"
  // ---- Tide information screen (tide curve and tide table) ---------------------------
  std::string NiveauOnbekend;              // "onbekend": level line caption when no level is known
  std::string GeenGetijden;                // "Geen HW en LW bekend": the tide table without rows
  // ---- Current chart screen and settings screen ---------------------------------------
  std::string KaartInzoomen;               // "Inzoomen"
  std::string KaartUitzoomen;              // "Uitzoomen"
  std::string KaartOntbreekt;              // "De stroomkaart van dit uur ontbreekt."
  std::string KaartNietOpgehaald;          // "De stroomkaart kon niet worden opgehaald. Kies het gebied opnieuw om het nog eens te proberen."
  std::string BijwerkenNietVoltooid;       // "Het bijwerken is niet voltooid."
  std::string PaginaSysteem;               // "Systeem"
  std::string InfoAdres;                   // "Adres van het info-bestand"
  std::string InfoAdresOngeldig;           // "Alleen een http- of https-adres kan worden gebruikt."
  std::string InfoAdresBewaard;            // "Het adres wordt bij de volgende start gebruikt."
  std::string GeenKaartnul;                // "Voor deze locatie is geen kaartnul bekend."
  // ---- Route planner (form_Route, route_grafiek) ---------------------------------------
  std::string RoutePlanner;             // "Routeplanner"
  std::string RouteTekst;               // "Route"
  std::string RouteNaam;                // "Naam van de route"
  std::string RouteBewaren;             // "Bewaren"
  std::string RouteVerwijderen;         // "Route verwijderen"
  std::string RoutePuntToevoegen;       // "Toevoegen"
  std::string RouteGekozenToevoegen;    // "Gekozen locatie toevoegen (lijst of kaart)"
  std::string RouteOmhoog;              // "Omhoog"
  std::string RouteOmlaag;              // "Omlaag"
  std::string RoutePuntWeg;             // "Weghalen"
  std::string RouteLeg;                 // "Afstand vanaf vorige (NM)"
  std::string RouteLegBerekend;         // "volgens kaart"
  std::string RouteVerblijf;            // "Verblijf (min)"
  std::string RouteSnelheid;            // "Snelheid (kn)"
  std::string RouteVertrekVanaf;        // "Vertrek vanaf"
  std::string RouteDagen;               // "Aantal dagen"
  std::string RouteVensters;            // "Vertrekvensters"
  std::string RouteGeenVenster;         // "Geen vertrekvenster in deze periode"
  std::string RouteBeste;               // "beste"
  std::string RouteVertrektijd;         // "Vertrektijd"
  std::string RouteVertrek;             // "Vertrek"
  std::string RoutePunt;                // "Punt"
  std::string RouteAankomst;            // "Aankomst"
  std::string RouteMarge;               // "Marge (cm)"
  std::string RouteDoorvaarbaar;        // "doorvaarbaar"
  std::string RouteNietDoorvaarbaar;    // "niet doorvaarbaar"
  std::string RouteOnbekend;            // "onbekend"
  std::string RouteKiesPunten;          // "Kies minstens twee punten voor de route."
  std::string RouteNaamOngeldig;        // "Geef een naam van 1 tot 60 tekens, zonder [ ] = of ;."
  std::string RouteExporteren;          // "Exporteren..."
  std::string RouteAfdrukken;           // "Afdrukken..."
};

// Builds the whole table in one language (0 Dutch, 1 English, 2 German; anything else
// counts as English), composed entries included.
TTeksten BouwTeksten(int taalIndex);

// Every plain (not composed) entry with its three wordings, for checks and tools.
struct TTekstRegel {
  std::string TTeksten::*Veld;
  const char* Naam;
  const char* NL;
  const char* EN;
  const char* DE;
};
const TTekstRegel* TekstRegels(size_t& aantal);

}  // namespace kelvaro
