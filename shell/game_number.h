#pragma once
// The scene numbers. 13 and 14 have no scene; the map's room nodes and the debug menu
// carry these numbers as text, so they are plain ints underneath.

enum GameNumber : int {
    GameNumberNone = 0,
    GameNumberWelcome = 1,
    GameNumberStudio = 2,
    GameNumberHair = 3,
    GameNumberMakeup = 4,
    GameNumberTrain = 5,
    GameNumberDressUp = 6,
    GameNumberParty = 7,
    GameNumberMask = 8,
    GameNumberVoting = 9,
    GameNumberMatch = 10,
    GameNumberStage = 11,
    GameNumberMysteryHouse = 12,
    GameNumberMap = 15,
};
