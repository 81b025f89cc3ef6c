#pragma once
// The company parameter list (SYS_CO.PARAM): one comma-separated list, parsed into the GPARAM and
// GKH globals after log-in and after the system settings window closes.

#include <QString>
#include <QStringList>

#include <stdexcept>

namespace zarvo {

// An item that must be a number is not one (item 2). The message is meant for the user.
class ParamError : public std::runtime_error {
public:
    explicit ParamError(const QString &message);
    QString message() const;
};

// The values LoadParams gives, before they are stored in the globals.
struct CompanyParams {
    bool p0 = true, p1 = true, p4 = true, p5 = true, p7 = true, p22 = true;
    int p2 = 6, p6 = 4, p19 = 1, p20 = 1, p29 = 0;
    QString p11 = "1", p23 = "1", p26 = "SJ";
    bool p24 = false, p25 = true, p28 = false;
    bool checkDate = true;
    bool kh1 = true, kh2 = true, kh3 = true, kh4[4] = {true, true, true, true};
};

// Items of the list: split at ","; blanks also separate items and double quotes group an item
// (a doubled quote inside quotes is one quote); then padded with "1" to `padTo` items.
QStringList splitParamItems(const QString &param, int padTo);

// The rules of the company parameter table. Throws ParamError for an item 2 that is neither
// empty, "1" nor an integer. `singleMachine`: G_CHECKDATE is false only for "0" in a
// single-machine installation.
CompanyParams parseCompanyParams(const QString &param, bool singleMachine);

// Stores parsed parameters in GPARAM0 ... GPARAM29, G_CHECKDATE, GKH1 ... GKH4_4.
void storeCompanyParams(const CompanyParams &params);

} // namespace zarvo

// Parses `param` (padded to 50 items) into the globals, with g_net() as the installation.
// Throws zarvo::ParamError for a malformed item 2; the globals are then left as they were.
void LoadParams(const QString &param);
