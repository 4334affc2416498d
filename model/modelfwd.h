#pragma once

// Forward declarations of the grade-book model, and which header holds what:
//   scorelon.h   grade book, current grade book, remote mode, EScorelon, ID base
//   leerling.h   persons, pupils, memberships and their lists
//   groep.h      groups, subjects, sources and their lists
//   toets.h      test columns and their lists
//   punt.h       marks, mark values and their lists
//   codetabel.h  code tables (assessment types, colours, absence codes),
//                report periods, symbols, the grade book's configuration
namespace model {

class EScorelon;
class TBaseWithIDObject;
class TScorelon;
class TReferenceCount;

class TPersoon;
class TLeerling;
class TLid;
class TPersoonList;
class TLeerlingList;
class TGlobalLeerlingList;
class TLidList;
class TGlobalLidList;

class TGroep;
class TGroepList;
class TGlobalGroepList;
class TVak;
class TVakList;
class TBron;
class TBronList;
class TGlobalBronList;

class TBaseToets;
class TIngaveToets;
class TBerekenToets;
class TBaseToetsList;
class TIngaveToetsList;
class TBerekenToetsList;

class TPuntValue;
class TBasePunt;
class TIngavePunt;
class TBerekenPunt;
class TBasePuntList;
class TIngavePuntList;
class TBerekenPuntList;
class TGlobalPuntList;

class TCodeKleur;
class TCodeKleurList;
class TTypeBeoordeling;
class TTypeBeoordelingList;
class TTypeBeoordelingReferences;
class TKleur;
class TKleurList;
class TAfwezigCode;
class TAfwezigCodeList;
class TRapportPeriode;
class TSymbool;
class TSymboolList;
class TConfiguratie;

}  // namespace model
