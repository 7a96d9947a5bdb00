# tarnel: vector value types and thin wrappers of raylib 6.0.
