#pragma once

#include <string>
#include <vector>

class EvaluateCheckBoxView;

// Told of every change of the chosen tags (their titles, in display order).
class EvaluateCheckBoxViewDelegate {
  public:
    virtual ~EvaluateCheckBoxViewDelegate() = default;
    virtual void evaluateContentView(EvaluateCheckBoxView& view,
                                     const std::vector<std::string>& evaluateContentArray) = 0;
};
