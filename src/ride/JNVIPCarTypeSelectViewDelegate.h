#pragma once

class JNVIPCarTypeSelectView;

// Both optional: a delegate overrides what it wants to hear.
class JNVIPCarTypeSelectViewDelegate {
  public:
    virtual ~JNVIPCarTypeSelectViewDelegate() = default;
    // A class other than the chosen one was chosen.
    virtual void JNVIPCarTypeSelectViewDidSelectVIPCarType(JNVIPCarTypeSelectView&, long index) {}
    // The rules button was tapped (there is no object to pass).
    virtual void JNVIPCarTypeSelectViewDidClickedPrivacyButton(JNVIPCarTypeSelectView&) {}
};
