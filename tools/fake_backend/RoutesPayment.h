#pragma once

namespace fake {

class FakeBackend;

// Paying a trip: the balance, cash and UnionPay endpoints check what a real back-end would
// (the fields, the amounts' form, an order paid only once) and the rating takes a star count.
// Installed after the request facade's routes, whose plain answers these replace.
void installPaymentRoutes(FakeBackend& backend);

}  // namespace fake
