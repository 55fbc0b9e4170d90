#pragma once

class TaxiAttachInfoView;

class TaxiAttachInfoViewDelegate {
  public:
    virtual ~TaxiAttachInfoViewDelegate() = default;
    // After every assignment of one of the bar's four values (also of an equal value).
    virtual void taxiAttachInfoViewDidParameterChanged(TaxiAttachInfoView&) {}
};
