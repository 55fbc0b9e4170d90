#pragma once

class HeaderShowAddressViewDelegate {
  public:
    virtual ~HeaderShowAddressViewDelegate() = default;
    // A row was tapped: 0 the start, 1 the destination.
    virtual void clickHeaderShowAddressViewCell(int row) = 0;
};
