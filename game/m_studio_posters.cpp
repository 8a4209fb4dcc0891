/*
 * Keeps the new-poster flag, registers its reset during static initialisation and builds the
 * two-digit poster paths in the temporary folder.
 */
#include "game/m_studio_posters.h"

#include "engine/base/state_reset.h"
#include "toolkit/bridge/zx_utils.h"

bool MStudioPosters::s_newPoster = false;

namespace {
const bool kResetRegistered =
    (engine::addStateReset("MStudioPosters", [] { MStudioPosters::resetState(); }), true);
}  // namespace

std::string MStudioPosters::posterPath(int index) {
    return ZXUtils::createFileName(ZXUtils::getTemporaryFolderPath() + "poster", index, 2);
}
