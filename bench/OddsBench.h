#pragma once

// The odds of the heaviest sheet on the in-memory form: 100 dice +1/2, killing damage, hit
// location on, every knockback option that adds dice, +3 stun multiple.
void RegisterOddsBenchmark();
