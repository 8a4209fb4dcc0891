// The match's rounds: both score cards come in, then a tick every effect time plays the
// five rounds and, on the sixth, the result.
#include "engine/base/log.h"
#include "game/m_utils.h"
#include "scenes/contest/p010_match/p010.h"
#include "shell/common.h"
#include "toolkit/layout/zx_layer_json.h"

namespace {

// Five rounds and the result.
constexpr unsigned kExtraTicks = P010Model::kRounds;

}  // namespace

void P010::exchangeDraws(bool rigged, int playerTotal, int rivalTotal, int& c, int& e) {
    if (rigged && rivalTotal + e >= playerTotal + c) std::swap(c, e);
}

void P010::startScoring() {
    _player.moveScore(true);
    _rival.moveScore(true);
    schedule([this](float) { onScoringTick(); }, _effectTime, kExtraTicks, _effectTime, kScoringKey);
}

void P010::onScoringTick() {
    ++_round;
    if (_round <= P010Model::kRounds) {
        playRound(_round);
    } else if (_round == P010Model::kRounds + 1) {
        showResult();
    }
}

void P010::playRound(int round) {
    Common::sound.play("Common:gem_move");
    _player.showMatchItem(round);
    _rival.showMatchItem(round);
    int c = _player.getMatchItemScore(round);
    int e = _rival.getMatchItemScore(round);
    exchangeDraws(_dressByTask, _player.getScoreNumber(), _rival.getScoreNumber(), c, e);
    _player.updateScore(c);
    _rival.updateScore(e);
    int p = _player.getScoreNumber();
    int r = _rival.getScoreNumber();
    // At a tie the rival's bar is the lowered one.
    _player.updateProgress(round, p < r);
    _rival.updateProgress(round, p >= r);
}

void P010::showResult() {
    _player.moveScore(false);
    _rival.moveScore(false);
    if (engine::Node* vs = getSceneJson()->getSubNode("vs")) vs->setVisible(false);
    // A tie is a loss.
    _winner = _player.getScoreNumber() > _rival.getScoreNumber();
    if (_winner) {
        Common::sound.play("P010:win01");
        MUtils::s_lastGetLevelEx = kWinLevelEx;
    } else {
        Common::sound.play("P010:win02");
        MUtils::s_lastGetLevelEx = kLossLevelEx;
    }
    Common::sound.play("P010:win");
    _player.setIsWinner(_winner);
    _rival.setIsWinner(!_winner);
    showAccount();
}
