"""The layering check of scripts/layering.py, by part."""
