#pragma once

// A small grade sheet for the print tests: the sheet fixture's group "1A"
// with pupils whose memberships carry a class and a class number.

#include <string>

#include "model/leerling.h"
#include "model/lid.h"
#include "support/sheet_fixture.h"

namespace printtest {

class PrintFixture : public testsupport::SheetFixture {
protected:
    /// A pupil in group "1A" with its membership's class data.
    model::TLid* AddLid(const std::string& naam, const std::string& voornaam,
                        const std::string& klas = "1A", int nummer = 0) {
        model::TLeerling* leerling = AddLeerling(naam);
        leerling->SetVoornaam(voornaam);
        leerling->AddToGroep(groep, opf::DateTime());
        model::TLid* lid = groep->Leden().Items(groep->Leden().Count() - 1);
        lid->SetKlas(klas);
        lid->SetKlasNummer(nummer);
        return lid;
    }

    /// A numeric mark given as "7.456".
    model::TBasePunt* AddCijfer(model::TLid* lid, model::TBaseToets* toets, const char* value) {
        model::TBasePunt* punt = AddPunt(lid->Leerling(), toets, "");
        punt->GetValue()->SetAsFloat(opf::Fixed::Parse(value));
        return punt;
    }

    /// A property of a print row by name, as a template reads it.
    static std::string Prop(const opf::Object& row, const char* name) {
        return std::get<std::string>(row.GetPropValue(name));
    }
};

}  // namespace printtest
