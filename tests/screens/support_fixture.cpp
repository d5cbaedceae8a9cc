// The model's location fixture (stations with known cosine tides), shared with the screen tests.
#include "model/support_locations_fixture.cpp"
