// What the demo's room catalogues hold (par, pav, sof, qua, tap, opp, opa,
// ogp, ogs.inf): the numbers the room files use, the names of the demo's
// textures and rwo.lib models behind them, and their sizes.
#pragma once

#include <string>
#include <vector>

// Catalogue numbers.
enum DemoWall { kParCarta = 1, kParIntonaco, kParMuro, kParAzzurro, kParPiastrelle, kParLegno, kParVerde, kParLab = 10 };
enum DemoFloor { kPavParquet = 1, kPavScacchi, kPavMarmo, kPavCotto, kPavLab = 10 };
enum DemoCeiling { kSofSoffitto = 1, kSofLab = 10 };
enum DemoPicture {
    kQuaPaesaggio = 1, kQuaMarina, kQuaRitratto, kQuaAstratto, kQuaFiori, kQuaCitta, kQuaQuadro,
    kQuaSchermo = 10,
};
enum DemoCarpet { kTapPersiano = 1, kTapTappeto, kTapStuoia, kTapPersianoSmall };
enum DemoWallObject {
    kOppArmadio = 1, kOppCredenza, kOppLibreria, kOppCucina, kOppCamino, kOppComodino, kOppLavabo, kOppFrigo,
    kOppSimulatore = 20, kOppBanco,
};
enum DemoHighObject { kOpaMensola = 1, kOpaSpecchio, kOpaOrologio, kOpaPensile, kOpaIride = 20, kOpaScaffale };
enum DemoFloorObject {
    kOgpTree = 1, kOgpTavolo, kOgpSedia, kOgpDivano, kOgpPoltrona, kOgpLetto, kOgpPianta, kOgpTavolino, kOgpLampada,
    kOgpVasca, kOgpPouf, kOgpScrivania,
    kOgpPratica = 20, kOgpRegistro, kOgpGloria, kOgpPazienti,
};
enum DemoHangingObject { kOgsLampadario = 1, kOgsPlafoniera, kOgsLampadaLab = 20 };

struct DemoCatalogueEntry {
    int number;
    const char* name;
    const char* second_name;   // tap.inf only
    float first, second;
};

// The entries of a room catalogue ("par.inf" ... "ogs.inf"); empty for
// another name.
const std::vector<DemoCatalogueEntry>& demo_room_catalogue(const std::string& name);
