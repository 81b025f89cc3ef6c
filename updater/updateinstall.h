#pragma once
// Installing a downloaded update: the archive "update" in the program folder is checked against
// "update.sig" with the key "update.pub" before a single entry is unpacked.

#include "updater/updatearchive.h"

#include <QString>

namespace zarvo::update {

struct InstallResult {
    bool verified = false;
    int unpacked = 0;      // UnpackUpdateFile's answer when verified
    QString error;         // why nothing was installed; empty on success
};

// Verifies and unpacks update; a bad or missing signature removes update, update.part and
// update.sig so the next run downloads afresh. A failed unpack leaves the folder as it was.
InstallResult InstallUpdate(const QString &programFolder, const SwapHook &hook = {});

} // namespace zarvo::update
