"""The scene generator: shared document helpers, builders and per-scene map data."""
