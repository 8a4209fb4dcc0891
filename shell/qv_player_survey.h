#pragma once
// QVPlayerSurvey: asks the player once for a gender or an age and reports the answer to
// the host's analytics ("genderEN,girl", "ageEN,12"; "CN" in place of "EN" on a Chinese
// device). An answer sets its settings key ("playerSurveyGender", "playerSurveyAge") and
// flushes the store, so the question is never asked again; a later call only runs `done`.
//
// The survey is a layer holding a modal dialog around the type's layout. The age dialogs
// take at most two digits without a leading zero; OK with no digits shows the host's hint
// and leaves the dialog open. `done` runs once, after the answer; the back key closes the
// dialog without an answer and without `done` (the question comes again next time). When
// the dialog cannot be shown (an unknown type or a missing layout) `done` runs at once, so a
// caller waiting on it goes on. GL thread only.

#include <functional>
#include <string>

#include "engine/base/ref.h"
#include "toolkit/nodes/zx_layer.h"

class QVModalDialog;
class ZXLayerJson;

class QVPlayerSurvey : public ZXLayer {
  public:
    enum QVSurveyType {
        QVSurveyTypeGender = 1,
        QVSurveyTypeAgeGirls = 2,
        QVSurveyTypeAgeKids = 3,
    };

    static constexpr const char* kGenderKey = "playerSurveyGender";
    static constexpr const char* kAgeKey = "playerSurveyAge";
    static constexpr const char* kGenderLayout = "survey/GenderSurvey.json";
    static constexpr const char* kAgeGirlsLayout = "survey/AgeSurveyGirls.json";
    static constexpr const char* kAgeKidsLayout = "survey/AgeSurveyKids.json";
    static constexpr const char* kHintKey = "age_survey_hint";
    static constexpr uint8_t kMaskOpacity = 72;
    static constexpr int kMaxDigits = 2;

    using DoneCallback = std::function<void()>;

    // With the key already set: `done` at once and nothing shown, null returned. Otherwise
    // the survey on `parent` (the running scene when null) at z.
    static QVPlayerSurvey* showGenderDialog(DoneCallback done, engine::Node* parent = nullptr, int z = 0);
    static QVPlayerSurvey* showAgeDialogGirls(DoneCallback done, engine::Node* parent = nullptr, int z = 0);
    static QVPlayerSurvey* showAgeDialogKids(DoneCallback done, engine::Node* parent = nullptr, int z = 0);
    // The survey of the type, added and shown; null (and `done` run) when it cannot be set up.
    static QVPlayerSurvey* showDialog(int type, DoneCallback done, engine::Node* parent = nullptr, int z = 0);

    static QVPlayerSurvey* create(int type, DoneCallback done);

    virtual bool init(int type, DoneCallback done);
    void show();
    // The "close" effect, the dialog closes with its show type, then `done`.
    void closeMe();

    int getSurveyType() const { return _type; }
    ZXLayerJson* getLayout() const { return _layout.get(); }
    QVModalDialog* getDialog() const { return _dialog.get(); }
    // The digits typed so far.
    std::string getAgeText() const;

  protected:
    QVPlayerSurvey() = default;
    using ZXLayer::init;

  private:
    void initGender();
    void initAge();
    void onGenderClick(const std::string& answer);
    void onDigitClick(int digit);
    void onDeleteClick();
    void onOkClick();
    static void sendAnswer(const std::string& event, const std::string& answer);

    int _type = 0;
    DoneCallback _done;
    engine::RefPtr<ZXLayerJson> _layout;
    engine::WeakRef<QVModalDialog> _dialog;  // a child; removes itself when closed
};
