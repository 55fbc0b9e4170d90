#pragma once

class JNDacheTypeSelectView;

class JNDacheTypeSelectViewDelegate {
  public:
    virtual ~JNDacheTypeSelectViewDelegate() = default;
    // Every tap on an item, also on the one already chosen.
    virtual void jnDacheTypeSelectView(JNDacheTypeSelectView& view, long index) = 0;
};
